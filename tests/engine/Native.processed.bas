Attribute VB_Name = "Native"
Private Const msMODULE As String = "Native"
Option Explicit
' Windows calls that build under VB6 and under the 64-bit hosts alike: a procedure whose
' parameters or result differ is declared once in each branch of an #If block, with one
' body below the block.

#If VBA7 Then
Private Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
Private Declare PtrSafe Function IsWindow Lib "user32" (ByVal hWnd As LongPtr) As Long
#Else
Private Declare Function GetTickCount Lib "kernel32" () As Long
Private Declare Function IsWindow Lib "user32" (ByVal hWnd As Long) As Long
#End If

#If VBA7 Then
Public Function WindowExists(ByVal hWnd As LongPtr) As Boolean
#Else
Public Function WindowExists(ByVal hWnd As Long) As Boolean
#End If
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "WindowExists"

	On Error Goto ErrorHandler
    WindowExists = IsWindow(hWnd) <> 0

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function

#If Win64 Then
Public Function Handle(ByVal vValue As Variant) As LongLong
#ElseIf VBA7 Then
Public Function Handle(ByVal vValue As Variant) As LongPtr
#Else
Public Function Handle(ByVal vValue As Variant) As Long
#End If
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Handle"

	On Error Goto ErrorHandler
    Handle = vValue

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function

#If VBA7 Then
  #If Win64 Then
Public Function PointerOf(ByVal oObject As Object) As LongLong
  #Else
Public Function PointerOf(ByVal oObject As Object) As LongPtr
  #End If
#Else
Public Function PointerOf(ByVal oObject As Object) As Long
#End If
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "PointerOf"

	On Error Goto ErrorHandler
    PointerOf = ObjPtr(oObject)

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function

#If Win64 Then
Public Function PointerSize() As Long
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "PointerSize"

	On Error Goto ErrorHandler
    PointerSize = 8

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function
#Else
Public Function PointerSize() As Long
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "PointerSize"

	On Error Goto ErrorHandler
    PointerSize = 4

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function
#End If

#If DEBUGGING Then
Public Sub Trace(ByVal sText As String)
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Trace"

	On Error Goto ErrorHandler
    Debug.Print GetTickCount, sText

    Exit Sub
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Sub
    Resume
	'
End Sub
#End If

Public Sub Pause(ByVal lMilliseconds As Long)
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Pause"

	On Error Goto ErrorHandler
    Dim lStart As Long
    lStart = GetTickCount
    Do While GetTickCount - lStart < lMilliseconds
        DoEvents
    Loop

    Exit Sub
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Sub
    Resume
	'
End Sub
