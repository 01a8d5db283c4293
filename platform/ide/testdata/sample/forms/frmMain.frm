VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Begin VB.Form frmMain
   Caption         =   "Main"
   ClientHeight    =   3195
   ClientWidth     =   4680
   BeginProperty Font 
      Name            =   "MS Sans Serif"
      Size            =   8.25
   EndProperty
   Icon            =   "frmMain.frx":0000
   Begin VB.Frame fraOptions
      Caption         =   "Options"
      Begin VB.CheckBox chkVerbose
         Caption         =   "Verbose"
      End
   End
   Begin VB.CommandButton cmd
      Caption         =   "&OK"
      Index           =   0
   End
   Begin VB.CommandButton cmd
      Caption         =   "&Cancel"
      Index           =   1
   End
   Begin VB.CommandButton cmd
      Caption         =   "&Help"
      Index           =   2
   End
   Begin VB.Menu mnuFile
      Caption         =   "&File"
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub cmd_Click(Index As Integer)
    Select Case Index
    Case 0: Unload Me
    End Select
End Sub
