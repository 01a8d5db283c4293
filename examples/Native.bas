Attribute VB_Name = "Native"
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
    WindowExists = IsWindow(hWnd) <> 0
End Function

#If Win64 Then
Public Function Handle(ByVal vValue As Variant) As LongLong
#ElseIf VBA7 Then
Public Function Handle(ByVal vValue As Variant) As LongPtr
#Else
Public Function Handle(ByVal vValue As Variant) As Long
#End If
    Handle = vValue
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
    PointerOf = ObjPtr(oObject)
End Function

#If Win64 Then
Public Function PointerSize() As Long
    PointerSize = 8
End Function
#Else
Public Function PointerSize() As Long
    PointerSize = 4
End Function
#End If

#If DEBUGGING Then
Public Sub Trace(ByVal sText As String)
    Debug.Print GetTickCount, sText
End Sub
#End If

Public Sub Pause(ByVal lMilliseconds As Long)
    Dim lStart As Long
    lStart = GetTickCount
    Do While GetTickCount - lStart < lMilliseconds
        DoEvents
    Loop
End Sub
