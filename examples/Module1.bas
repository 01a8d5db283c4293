Attribute VB_Name = "Module1"
Option Explicit

Public gsUserName As String

Public Function FullName(ByVal sFirst As String, ByVal sLast As String) As String
    FullName = sFirst & " " & sLast
End Function

Public Sub Greet()
    MsgBox "Hello, " & gsUserName
End Sub
