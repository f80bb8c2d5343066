@echo off
rem Starts Lorvane on the demo dictionary beside it instead of an Oracle database.
set "LORVANE_LOCALDICT=%~dp0LocalDict\demo.db"
start "" "%~dp0lorvane.exe"
