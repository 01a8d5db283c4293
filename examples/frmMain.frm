VERSION 5.00
Begin VB.Form frmMain
   Caption         =   "Customers"
   ClientHeight    =   2355
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   4680
   LinkTopic       =   "Form1"
   MDIChild        =   -1  'True
   ScaleHeight     =   2355
   ScaleWidth      =   4680
   Begin VB.CommandButton cmd
      Caption         =   "&Close"
      Height          =   375
      Index           =   1
      Left            =   2400
      TabIndex        =   2
      Top             =   1800
      Width           =   1215
   End
   Begin VB.CommandButton cmd
      Caption         =   "&Greet"
      Height          =   375
      Index           =   0
      Left            =   1080
      TabIndex        =   1
      Top             =   1800
      Width           =   1215
   End
   Begin VB.TextBox txtName
      Height          =   285
      Left            =   1080
      TabIndex        =   0
      Text            =   "Zoë"
      Top             =   360
      Width           =   2535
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
        Case 0: gsUserName = txtName.Text: Greet
        Case 1: Unload Me
    End Select
End Sub

Private Sub Form_Load()
    txtName.Text = "Café"
End Sub

Private Function IsBlank() As Boolean
    IsBlank = (Trim$(txtName.Text) = "")
End Function
