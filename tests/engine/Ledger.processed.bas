Attribute VB_Name = "Ledger"
Private Const msMODULE As String = "Ledger"
Option Explicit
' The running balance of an account, and the error report that the forms' event
' procedures call (pasted once from the add-in's error-routine pane).

Private mcurBalance As Currency
Private mlEntries As Long

Public Property Get Balance() As Currency: Balance = mcurBalance: End Property

Public Sub Zero(): mcurBalance = 0: mlEntries = 0: End Sub

Public Function Post(ByVal curAmount As Currency, _
                     Optional ByVal sMemo As String = "") As Long
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Post"

	On Error Goto ErrorHandler
    mcurBalance = mcurBalance + curAmount
    mlEntries = mlEntries + 1
    If sMemo <> "" Then Debug.Print sMemo
    Post = mlEntries

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function

Public Function Average() As Currency
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Average"

	On Error Goto ErrorHandler
    ' Nothing posted yet: no average either.
    If mlEntries = 0 Then Exit Function
    Average = mcurBalance / mlEntries

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
End Function

Public Sub Withdraw(ByVal curAmount As Currency)
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Withdraw"

	On Error Goto ErrorHandler
    If curAmount > mcurBalance Then
        Err.Raise Number:=5, Source:="Ledger.Withdraw", _
                  Description:="Not enough money"
    End If
    mcurBalance = mcurBalance - curAmount
    ' The balance never goes below zero.

    Exit Sub
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Sub
    Resume
	'
End Sub

    Public Function HasEntries() As Boolean
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "HasEntries"

	On Error Goto ErrorHandler
        HasEntries = mlEntries > 0

    Exit Function
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Function
    Resume
	'
    End Function

Public Sub Audit()
    ' Checked by hand at the end of every month.
    Debug.Print mcurBalance, mlEntries
    ' Nothing else to do.
End Sub

Public Function Restore(ByVal sFile As String) As Boolean
    Dim iFile As Integer
    On Error GoTo ErrorHandler
    iFile = FreeFile
    Open sFile For Input As #iFile
    Input #iFile, mcurBalance
    Close #iFile
    Restore = True
    Exit Function
ErrorHandler:
    Restore = False
End Function

Public Sub Store(ByVal sFile As String)
    Dim iFile As Integer
10  On Error GoTo 100
20  iFile = FreeFile
30  Open sFile For Output As #iFile
40  Write #iFile, mcurBalance
50  Close #iFile
    Exit Sub
100 Debug.Print "Not stored: " & Err.Description
End Sub

Public Sub Forget()
	'
	' Author:  Some Programmer - %d
	'
	CONST sPROCEDURE As String = "Forget"

	On Error Goto ErrorHandler
    On Error Resume Next
    Kill App.Path & "\ledger.dat"
    Zero

    Exit Sub
ErrorHandler:
    
    Err.Raise Number:=Err.Number, _
            Source:=Err.Source & ".." & msMODULE & "." & sPROCEDURE, _
            Description:=Err.Description
    Exit Sub
    Resume
	'
End Sub

Public Sub ShowError(ByVal sUserMsg As String, ByVal sSourceModule As String, ByVal sSourceProcedure As String)
    '
    Dim sMSG    As String
    
    If Screen.MousePointer <> vbDefault Then Screen.MousePointer = vbDefault
    
    If sUserMsg <> "" Then sMSG = "Message: " & sUserMsg & vbCr
    
    MsgBox "Error: " & Err.Number & vbCr & _
            "Description: " & Err.Description & vbCr & _
            "Source: " & Err.Source & vbCr & vbCr & _
            sMSG & _
            "From: " & sSourceModule & "." & sSourceProcedure _
            , vbExclamation, "Error"

    '
End Sub
