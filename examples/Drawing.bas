Attribute VB_Name = "Drawing"
DefObj A-Z
Option Explicit
' Frames and marks on a form's surface: a name without a type is an object.

Public Sub Frame(Target, ByVal lColour As Long)
    Target.Line (0, 0)-(Target.ScaleWidth - 15, Target.ScaleHeight - 15), lColour, B
End Sub

Public Function Centre(Target) As Single
    Centre = Target.ScaleWidth / 2
End Function
