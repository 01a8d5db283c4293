VERSION 5.00
Begin VB.UserControl UserControl1
   ClientHeight    =   1500
   PropertyPages   =   "UserControl1.ctx":0000
   Begin VB.Label lblCaption
      Caption         =   "Label"
   End
End
Attribute VB_Name = "UserControl1"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = False
Attribute VB_Exposed = True
Public Property Get Caption() As String
Attribute Caption.VB_ProcData.VB_Invoke_Property = "PropertyPage1"
    Caption = lblCaption.Caption
End Property
