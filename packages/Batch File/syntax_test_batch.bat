REM SYNTAX TEST "Packages/Batch File/Batch File.tmLanguage"
@echo off
set NAME=world
REM <- keyword.command.dosbatch
echo %NAME%
REM  ^^^^^^ variable.other.parsetime.dosbatch
