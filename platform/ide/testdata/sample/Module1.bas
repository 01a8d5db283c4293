Attribute VB_Name = "Utilities"
Option Explicit

' Helpers for the whole program
Public Function Twice(ByVal n As Long) As Long
    Twice = 2 * n
End Function

Public Sub Greet(ByVal sName As String)
    MsgBox "Grüße, " & sName & " – £5"
End Sub
