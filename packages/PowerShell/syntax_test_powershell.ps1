# SYNTAX TEST "Packages/PowerShell/PowerShell.tmLanguage"
function Get-Answer { return 42 } # answer
# <- meta.function storage.type
#                     ^^^^^^ keyword.control.powershell
#                                 ^^^^^^^^ comment.line.number-sign.powershell
