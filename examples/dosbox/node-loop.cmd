@echo off
rem One node of a QZ board whose host runs under DOSBox on this Windows
rem machine; the twin of node-loop.sh, with the same settings and defaults.
rem
rem   node-loop.cmd DOSBOX-CONF "HOST-COMMAND" SWITCH...
rem
rem Each turn of the loop is one DOSBox session: DOSBox mounts the folder
rem %QZ_DRIVE_C% as drive C:, runs HOST-COMMAND (the DOS command that lets the
rem host take one caller and then return) and exits; then qzlogans runs here,
rem with the given switches, on the log that the session added to.
rem
rem Environment:
rem   QZ_DRIVE_C   the folder that is drive C: for DOSBox and for qzlogans
rem   QZPATH       the host directory, as a DOS path such as C:\QZ
rem   QZLOGANS     the qzlogans command (default: the qzlogans.exe beside this
rem                file when there is one, else qzlogans)
rem   DOSBOX       the DOSBox command (default: dosbox); it may be a batch file
rem   STOP_FILE    the loop ends when this file exists after a session
rem                (default: %QZ_DRIVE_C%\NODESTOP; DOS names it C:\NODESTOP)
rem   NODE_MIN_SESSION      a session shorter than this many seconds is a
rem                         failed turn (default: 10)
rem   NODE_MAX_FAILED       this many failed turns in a row end the loop
rem                         (default: 5)
rem   NODE_RETRY_DELAY      seconds to wait after a failed turn (default: 2);
rem                         each further one in a row waits twice as long ...
rem   NODE_RETRY_DELAY_MAX  ... but never longer than this (default: 30)
rem
rem The loop goes on when qzlogans stops with a message (the bulletins then
rem stay as they were); the message is repeated on standard error. A turn
rem fails as one of node-loop.sh does; the reason goes to standard error, and
rem the next turn comes after a wait; a good turn starts the count and the
rem wait again.
rem
rem Exit code: 0 when the stop file ended the loop; 1 after NODE_MAX_FAILED
rem failed turns in a row, or when DOSBox itself fails (a non-zero exit code);
rem 2 when the loop cannot start (a usage or setting fault).
setlocal EnableExtensions DisableDelayedExpansion
if "%~3"=="" (
  >&2 echo usage: node-loop.cmd DOSBOX-CONF "HOST-COMMAND" SWITCH...
  exit /b 2
)
set "conf=%~1"
set "host_command=%~2"
set "switches="
shift
shift
:collect_switch
if "%~1"=="" goto switches_collected
set switches=%switches% %1
shift
goto collect_switch
:switches_collected

if "%QZ_DRIVE_C%"=="" (
  >&2 echo node-loop.cmd: QZ_DRIVE_C: names the folder that is drive C:
  exit /b 2
)
if "%QZPATH%"=="" (
  >&2 echo node-loop.cmd: QZPATH: names the host directory, such as C:\QZ
  exit /b 2
)
set "qzlogans=%QZLOGANS%"
if not defined qzlogans if exist "%~dp0qzlogans.exe" set "qzlogans=%~dp0qzlogans.exe"
if not defined qzlogans set "qzlogans=qzlogans"
set "dosbox=%DOSBOX%"
if not defined dosbox set "dosbox=dosbox"
set "stop_file=%STOP_FILE%"
if not defined stop_file set "stop_file=%QZ_DRIVE_C%\NODESTOP"
rem Headless unless told otherwise: no window, no sound device.
if not defined SDL_VIDEODRIVER set "SDL_VIDEODRIVER=dummy"
if not defined SDL_AUDIODRIVER set "SDL_AUDIODRIVER=dummy"

call :whole_number min_session NODE_MIN_SESSION 10
if errorlevel 1 exit /b 2
call :whole_number max_failed NODE_MAX_FAILED 5
if errorlevel 1 exit /b 2
call :whole_number first_delay NODE_RETRY_DELAY 2
if errorlevel 1 exit /b 2
call :whole_number max_delay NODE_RETRY_DELAY_MAX 30
if errorlevel 1 exit /b 2
if %max_failed% equ 0 (
  >&2 echo node-loop.cmd: NODE_MAX_FAILED must be at least 1
  exit /b 2
)
if %first_delay% gtr %max_delay% set "first_delay=%max_delay%"

rem The mount line goes to DOSBox through CALL, which reads a percent sign
rem once more, so a folder whose name holds one cannot be mounted from here.
rem (No Windows name holds a double quote, which would end the quoted folder.)
set QZ_DRIVE_C| find "QZ_DRIVE_C=" | find "%%" >nul
if errorlevel 1 goto drive_mountable
rem (Not shown: Wine's cmd would read its percent sign in the message too.)
>&2 echo node-loop.cmd: QZ_DRIVE_C holds a percent sign, which the mount command of DOSBox cannot take from here
exit /b 2
:drive_mountable
rem A backslash before the closing quote would escape it.
set "mount_folder=%QZ_DRIVE_C%"
if "%mount_folder:~-1%"=="\" set "mount_folder=%mount_folder%."

rem The output of each program, looked through once the program has ended.
:pick_output_file
set "output_file=%TEMP%\qznode%RANDOM%.out"
if exist "%output_file%" goto pick_output_file

if exist "%stop_file%" del /f /q "%stop_file%"
set /a failed=0
set /a delay=first_delay
:next_turn
call :run_turn
if errorlevel 3 (
  >&2 echo node-loop.cmd: DOSBox failed; the node stops
  set "status=1"
  goto finish
)
if errorlevel 1 (
  set /a failed+=1
) else (
  set /a failed=0
  set /a delay=first_delay
)
if exist "%stop_file%" (
  del /f /q "%stop_file%"
  set "status=0"
  goto finish
)
if %failed% lss %max_failed% goto wait_for_turn
if %failed% equ 1 (
  >&2 echo node-loop.cmd: 1 failed turn; the node stops
) else (
  >&2 echo node-loop.cmd: %failed% failed turns in a row; the node stops
)
set "status=1"
goto finish
:wait_for_turn
if %failed% equ 0 goto next_turn
>&2 echo node-loop.cmd: next turn in %delay% s
call :sleep %delay%
set /a delay*=2
if %delay% gtr %max_delay% set "delay=%max_delay%"
goto next_turn

:finish
if exist "%output_file%" del /f /q "%output_file%"
exit /b %status%

rem ---------------------------------------------------------------------------

rem One DOSBox session and qzlogans after it. Exit code 0 for a good turn,
rem 1 for a failed one (the reason on standard error), 3 when DOSBox failed.
:run_turn
if not exist "%conf%" goto conf_unreadable
call :is_folder "%conf%"
if not errorlevel 1 goto conf_unreadable
call :is_folder "%QZ_DRIVE_C%"
if errorlevel 1 (
  call :say_with_name "the directory of drive C: does not exist" "%QZ_DRIVE_C%"
  exit /b 1
)
call :runnable "%qzlogans%"
if errorlevel 1 (
  call :say_with_name "qzlogans cannot be started" "%qzlogans%"
  exit /b 1
)
call :now started
>"%output_file%" call "%dosbox%" -conf "%conf%" -c "mount c \"%mount_folder%\"" -c "c:" -c "%host_command%" -c "exit"
set "dosbox_status=%errorlevel%"
call :now ended
type "%output_file%"
if not "%dosbox_status%"=="0" exit /b 3
rem The host never ran, or its lines wait in the log for the next turn.
call :dosbox_said_error
if not errorlevel 1 exit /b 1
call :run_qzlogans
if errorlevel 1 exit /b 1
set /a session=ended-started
if %session% lss 0 set /a session+=86400
if %session% lss %min_session% (
  >&2 echo node-loop.cmd: the DOSBox session ended sooner than NODE_MIN_SESSION ^(%min_session% s^): does the host command exist?
  exit /b 1
)
exit /b 0
:conf_unreadable
rem Without it DOSBox would run on its own defaults and write a conf file of
rem its own into the user's folder.
call :say_with_name "the DOSBox conf file cannot be read" "%conf%"
exit /b 1

rem Writes the reason %1 and the name %2 to standard error; the name goes
rem through FOR, so that a parenthesis or an ampersand in it stays a character.
:say_with_name
for %%n in (%2) do >&2 echo node-loop.cmd: %~1: %%~n
exit /b 0

rem Exit code 0 when DOSBox said it could not go on, each such line named.
rem (The lines are looked at through FIND and FOR alone: Wine's cmd cuts no
rem part out of a variable with delayed expansion, and its FINDSTR finds all.)
:dosbox_said_error
set "said_error=1"
for /f "tokens=1* delims=:" %%a in ('find "Exit to error: " ^<"%output_file%"') do (
  if "%%a"=="Exit to error" (
    >&2 echo node-loop.cmd: DOSBox could not run the session:%%b
    set "said_error=0"
  )
)
exit /b %said_error%

rem Runs qzlogans with the switches; fails only when it could not be started.
:run_qzlogans
>"%output_file%" call "%qzlogans%"%switches%
set "qzlogans_status=%errorlevel%"
type "%output_file%"
if "%qzlogans_status%"=="9009" exit /b 1
rem A configuration fault ends qzlogans with exit code 0 as well: only its
rem "[CNF10]" line tells.
if not "%qzlogans_status%"=="0" goto qzlogans_stopped
find "[CNF10]" <"%output_file%" >nul
if errorlevel 1 exit /b 0
:qzlogans_stopped
>&2 echo node-loop.cmd: qzlogans stopped (exit code %qzlogans_status%):
type "%output_file%" >&2
exit /b 0

rem Exit code 0 when %1 can be started: a file, found as given or on the
rem PATH, whose extension is one of PATHEXT, given or added.
:runnable
set "runnable_extensions=%PATHEXT%"
if not defined runnable_extensions set "runnable_extensions=.COM;.EXE;.BAT;.CMD"
set "runnable=1"
for %%e in (%runnable_extensions:;= %) do (
  if /i "%%e"=="%~x1" call :is_file "%~1"
  call :is_file "%~1%%e"
)
exit /b %runnable%
:is_file
set "candidate=%~1"
if not exist "%candidate%" set "candidate=%~$PATH:1"
if not defined candidate exit /b 0
call :is_folder "%candidate%"
if errorlevel 1 set "runnable=0"
exit /b 0

rem Exit code 0 when %1 names a folder. (Wine's cmd finds "FILE\" as well.)
:is_folder
set "attributes=%~a1"
if not defined attributes exit /b 1
if "%attributes:~0,1%"=="d" exit /b 0
exit /b 1

rem Sets %1 to the seconds since midnight. %TIME% has no seconds under every
rem cmd, while the TIME command shows them everywhere, in the form of the
rem machine's language: the first word that starts with a digit is the time
rem (hours, minutes and seconds, with a colon or a dot between them), and an
rem AM or PM after it gives its half of the day.
:now
set "clock_line="
for /f "delims=" %%l in ('echo.^|time') do if not defined clock_line set "clock_line=%%l"
set "clock="
set "half="
for %%w in (%clock_line%) do (
  set "word=%%w"
  call :clock_word
)
set /a "hour=0, minute=0, second=0"
for /f "tokens=1-3 delims=:." %%a in ("%clock%") do set /a "hour=100%%a %% 100, minute=100%%b %% 100, second=100%%c %% 100"
if /i "%half%"=="PM" if %hour% lss 12 set /a hour+=12
if /i "%half%"=="AM" if %hour% equ 12 set /a hour=0
set /a "%1=hour*3600+minute*60+second"
exit /b 0
:clock_word
if /i "%word%"=="AM" set "half=AM"
if /i "%word%"=="PM" set "half=PM"
if defined clock exit /b 0
set "first=%word:~0,1%"
for %%d in (0 1 2 3 4 5 6 7 8 9) do if "%first%"=="%%d" set "clock=%word%"
exit /b 0

rem Waits %1 seconds: the time the echo requests of %1+1 pings take.
:sleep
if %1 equ 0 exit /b 0
set /a pings=%1+1
ping -n %pings% 127.0.0.1 >nul
exit /b 0

rem Sets %1 to the whole number in the setting %2 (%3 when unset), without
rem leading zeros, which SET /A would read as octal; a fault when it is none.
:whole_number
call set "number=%%%2%%"
if not defined number set "number=%~3"
set "rest=%number%"
if defined rest set "rest=%rest:0=%"
if defined rest set "rest=%rest:1=%"
if defined rest set "rest=%rest:2=%"
if defined rest set "rest=%rest:3=%"
if defined rest set "rest=%rest:4=%"
if defined rest set "rest=%rest:5=%"
if defined rest set "rest=%rest:6=%"
if defined rest set "rest=%rest:7=%"
if defined rest set "rest=%rest:8=%"
if defined rest set "rest=%rest:9=%"
if defined rest (
  >&2 echo node-loop.cmd: %2 must be a whole number
  exit /b 1
)
if not defined number (
  >&2 echo node-loop.cmd: %2 must be a whole number
  exit /b 1
)
:strip_zero
if "%number:~0,1%"=="0" if not "%number%"=="0" (
  set "number=%number:~1%"
  goto strip_zero
)
set "%1=%number%"
exit /b 0
