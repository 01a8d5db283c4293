Attribute VB_Name = "Drawing"
DefObj A-Z
Private Const msMODULE As String = "Drawing"
Option Explicit
' Frames and marks on a form's surface: a name without a type is an object.

Public Sub Frame(Target, ByVal lColour As Long)
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Frame"

	On Error Goto ErrorHandler
    Target.Line (0, 0)-(Target.ScaleWidth - 15, Target.ScaleHeight - 15), lColour, B

    Exit Sub
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Sub
    Resume
	'
End Sub

Public Function Centre(Target) As Single
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Centre"

	On Error Goto ErrorHandler
    Centre = Target.ScaleWidth / 2

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function
