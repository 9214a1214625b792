; The Windows installer of Orvalen Divoz, built by scripts/release.sh:
;
;   makensis -DVERSION=X.Y.Z -DSCR=<stripped OrvalenDivoz.scr> -DICON=<OrvalenDivoz.ico>
;            -DOUTFILE=<setup.exe> [-DSIGN] OrvalenDivoz.nsi
;
; ICON is the saver's own icon, the page's mark, as the saver's build draws it: the installer and
; the uninstaller (which Settings > Apps shows for the entry) wear it too.
;
; Per user by default, without administrator rights: the saver goes into
; %LOCALAPPDATA%\Programs\Orvalen Divoz\ (or the /D= folder) beside its uninstaller, is listed in
; the user's Add/Remove Programs and becomes the user's screen saver. /ALLUSERS (administrators
; only, exit code 740 otherwise) puts the saver into System32, where every user's Screen Saver
; Settings list it, and lists it for the machine; the user's own choice of saver is left alone.
;
; Installing again is an upgrade in place. The screen saver the user had before is kept in our
; Add/Remove entry and given back on uninstall, but only while ours is still the one selected.

Target amd64-unicode          ; a native 64-bit installer: no file-system or registry redirection
RequestExecutionLevel user
ManifestSupportedOS all
ManifestDPIAware true
SetCompressor /SOLID lzma
SetDateSave off               ; no build time inside: two builds of one commit give the same bytes

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Orvalen Divoz"
!define SAVER "OrvalenDivoz.scr"
!define UNINSTALLER "Uninstall.exe"
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvalenDivoz"
!define DESKTOP "Control Panel\Desktop"
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATEINIFILE_SENDCHANGE 3
!define ERROR_ELEVATION_REQUIRED 740

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} setup"
VIAddVersionKey CompanyName "${PRODUCT}"
VIAddVersionKey LegalCopyright "${PRODUCT}"

!ifdef SIGN
  ; Only when signing: each hook grows the installer, even when it does nothing.
  !finalize 'bash "${SIGNER}" "%1"' = 0
  !uninstfinalize 'bash "${SIGNER}" "%1"' = 0
!endif

Var allUsers      ; 1 with /ALLUSERS (or, when uninstalling, for the machine's install)
Var saverPath     ; where the saver goes: the install folder, or System32 for all users
Var oldFolder     ; the folder of an earlier install, when there is one
Var userSaver     ; the user's screen saver (SCRNSAVE.EXE) as it was when the install began
Var oldSelected   ; 1 when that saver is the earlier install's copy

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver Settings"
!define MUI_FINISHPAGE_RUN_FUNCTION openScreenSaverSettings
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; ---------------------------------------------------------------------------------------------
; Shared by the installer and the uninstaller (NSIS wants the uninstaller's copies named un.*).

; Sets $allUsers from the command line's /ALLUSERS and, for it, refuses anyone but an
; administrator with ERROR_ELEVATION_REQUIRED, the code that tells a caller to run us elevated.
!macro requireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    IfSilent +2
    MessageBox MB_ICONSTOP "Installing ${PRODUCT} for all users needs an administrator: run it as administrator."
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
!macroend

; Sets $R0 to 1 when the saver value $R1 names the file $R2 (compared by their short forms, as
; Windows may hold either), else 0. Both must exist.
!macro namesFile un
  Function ${un}namesFile
    StrCpy $R0 0
    ${If} $R1 == ""
    ${OrIf} $R2 == ""
      Return
    ${EndIf}
    ClearErrors
    GetFullPathName /SHORT $R3 $R1
    GetFullPathName /SHORT $R4 $R2
    ${IfNot} ${Errors}
    ${AndIf} $R3 == $R4       ; NSIS compares without case, as Windows' file names do
      StrCpy $R0 1
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro namesFile ""
!insertmacro namesFile "un."

; Turns the screen saver on or off ($0: 1 or 0) for the running session and in the registry.
!macro setScreenSaveActive un
  Function ${un}setScreenSaveActive
    System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i r0, p 0, i ${SPIF_UPDATEINIFILE_SENDCHANGE}) i'
  FunctionEnd
!macroend
!insertmacro setScreenSaveActive ""
!insertmacro setScreenSaveActive "un."

; Removes the install folder $R1 and, up to the outermost folder the install made ($R0, or none
; when it is empty), each parent in turn; only empty folders go.
!macro removeFolders un
  Function ${un}removeFolders
    RMDir $R1
    ${Do}
      ${If} $R0 == ""
      ${OrIf} $R1 == $R0
      ${OrIf} $R1 == ""
        ${ExitDo}
      ${EndIf}
      ${GetParent} $R1 $R1
      RMDir $R1
    ${Loop}
  FunctionEnd
!macroend
!insertmacro removeFolders ""
!insertmacro removeFolders "un."

; ---------------------------------------------------------------------------------------------
; The installer

Function .onInit
  StrCpy $3 "$LOCALAPPDATA\Programs\${PRODUCT}"   ; the default, before the context changes
  StrCpy $allUsers 0
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/ALLUSERS" $2
  ${IfNot} ${Errors}
    !insertmacro requireAdministrator
    StrCpy $allUsers 1
    SetShellVarContext all    ; SHCTX is HKLM from here on
  ${EndIf}

  ; An earlier install is upgraded where it stands, unless /D= names another folder.
  ReadRegStr $oldFolder SHCTX "${ENTRY}" "InstallLocation"
  ${If} $INSTDIR == $3
    ${If} $oldFolder != ""
      StrCpy $INSTDIR $oldFolder
    ${ElseIf} $allUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function openScreenSaverSettings
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

; The outermost folder of $INSTDIR that does not exist yet, into $R0 ("" when $INSTDIR exists):
; the uninstaller removes what the install made, and no more.
Function missingFolder
  StrCpy $R0 ""
  StrCpy $R1 $INSTDIR
  ${DoUntil} $R1 == ""
    ${IfThen} ${FileExists} "$R1\*.*" ${|} ${ExitDo} ${|}
    StrCpy $R0 $R1
    ${GetParent} $R1 $R1
  ${Loop}
FunctionEnd

; Size of the file $0 in KiB, rounded up, into $1.
Function fileKiB
  FileOpen $2 $0 r
  FileSeek $2 0 END $1
  FileClose $2
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
FunctionEnd

Section
  ${If} $allUsers == 1
    StrCpy $saverPath "$SYSDIR\${SAVER}"    ; the 64-bit System32: this installer is 64-bit
  ${Else}
    StrCpy $saverPath "$INSTDIR\${SAVER}"
  ${EndIf}

  ; The saver the user has now, read before anything changes (only a per-user install selects).
  ReadRegStr $userSaver HKCU "${DESKTOP}" "SCRNSAVE.EXE"

  ; An earlier install in another folder (the /D= of this one differs) is moved, not duplicated.
  StrCpy $oldSelected 0
  ${If} $oldFolder != ""
  ${AndIf} $oldFolder != $INSTDIR
    StrCpy $R1 $userSaver
    StrCpy $R2 "$oldFolder\${SAVER}"
    Call namesFile
    StrCpy $oldSelected $R0   ; then it is not a saver to give back
    ${If} $allUsers == 0
      Delete "$oldFolder\${SAVER}"
    ${EndIf}
    Delete "$oldFolder\${UNINSTALLER}"
    ReadRegStr $R0 SHCTX "${ENTRY}" "MadeFolder"
    StrCpy $R1 $oldFolder
    Call removeFolders
    DeleteRegValue SHCTX "${ENTRY}" "MadeFolder"
  ${EndIf}

  ; The folders this install makes (an upgrade in place makes none and keeps what the first made).
  Call missingFolder
  ${If} $R0 != ""
    WriteRegStr SHCTX "${ENTRY}" "MadeFolder" $R0
  ${EndIf}

  ${GetParent} $saverPath $0
  SetOutPath $0               ; one File command: the space the installer asks for counts it once
  File "/oname=${SAVER}" "${SCR}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr SHCTX "${ENTRY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${ENTRY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${ENTRY}" "Publisher" "${PRODUCT}"
  WriteRegStr SHCTX "${ENTRY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER},0"
  WriteRegStr SHCTX "${ENTRY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${ENTRY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${ENTRY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${ENTRY}" "NoModify" 1
  WriteRegDWORD SHCTX "${ENTRY}" "NoRepair" 1
  StrCpy $0 $saverPath
  Call fileKiB
  StrCpy $3 $1
  StrCpy $0 "$INSTDIR\${UNINSTALLER}"
  Call fileKiB
  IntOp $3 $3 + $1
  WriteRegDWORD SHCTX "${ENTRY}" "EstimatedSize" $3

  ${If} $allUsers == 1
    Return                    ; every user picks it in Screen Saver Settings; nobody's choice changes
  ${EndIf}

  ; Remember the user's saver and whether savers were on, unless that saver is already ours
  ; (installing again keeps what the first install remembered).
  StrCpy $R1 $userSaver
  StrCpy $R2 $saverPath
  Call namesFile
  ${If} $R0 == 0
  ${AndIf} $oldSelected == 0
    ClearErrors
    ReadRegStr $R1 HKCU "${DESKTOP}" "SCRNSAVE.EXE"
    ${If} ${Errors}
      DeleteRegValue HKCU "${ENTRY}" "PreviousScreenSaver"
    ${Else}
      WriteRegStr HKCU "${ENTRY}" "PreviousScreenSaver" $R1
    ${EndIf}
    ClearErrors
    ReadRegStr $R1 HKCU "${DESKTOP}" "ScreenSaveActive"
    ${If} ${Errors}
      DeleteRegValue HKCU "${ENTRY}" "PreviousScreenSaveActive"
    ${Else}
      WriteRegStr HKCU "${ENTRY}" "PreviousScreenSaveActive" $R1
    ${EndIf}
  ${EndIf}

  ; Windows starts the saver by this value; a long path with spaces is not safe there, so it
  ; gets the short form where the disk keeps one.
  ClearErrors
  GetFullPathName /SHORT $0 $saverPath
  ${If} ${Errors}
  ${OrIf} $0 == ""
    StrCpy $0 $saverPath
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP}" "SCRNSAVE.EXE" $0
  StrCpy $0 1
  Call setScreenSaveActive
SectionEnd

; ---------------------------------------------------------------------------------------------
; The uninstaller

Function un.onInit
  ; The machine's install is the one whose Add/Remove entry names this folder.
  StrCpy $allUsers 0
  SetShellVarContext all
  ReadRegStr $0 SHCTX "${ENTRY}" "InstallLocation"
  SetShellVarContext current
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    !insertmacro requireAdministrator
    StrCpy $allUsers 1
    SetShellVarContext all
  ${EndIf}
FunctionEnd

Section Uninstall
  ${If} $allUsers == 1
    StrCpy $saverPath "$SYSDIR\${SAVER}"
  ${Else}
    StrCpy $saverPath "$INSTDIR\${SAVER}"
    ; Give the user's previous saver back, but only if ours is still the selected one.
    ReadRegStr $R1 HKCU "${DESKTOP}" "SCRNSAVE.EXE"
    StrCpy $R2 $saverPath
    Call un.namesFile
    ${If} $R0 == 1
      ClearErrors
      ReadRegStr $R1 HKCU "${ENTRY}" "PreviousScreenSaver"
      ${If} ${Errors}
        DeleteRegValue HKCU "${DESKTOP}" "SCRNSAVE.EXE"
      ${Else}
        WriteRegStr HKCU "${DESKTOP}" "SCRNSAVE.EXE" $R1
      ${EndIf}
      ClearErrors
      ReadRegStr $0 HKCU "${ENTRY}" "PreviousScreenSaveActive"
      ${IfNot} ${Errors}
        Call un.setScreenSaveActive
      ${EndIf}
    ${EndIf}
    ; The web view's data (cache, storage) that the saver kept for this user.
    RMDir /r "$LOCALAPPDATA\${PRODUCT}"
  ${EndIf}

  Delete /REBOOTOK $saverPath
  Delete "$INSTDIR\${UNINSTALLER}"
  ReadRegStr $R0 SHCTX "${ENTRY}" "MadeFolder"
  StrCpy $R1 $INSTDIR
  Call un.removeFolders
  DeleteRegKey SHCTX "${ENTRY}"
SectionEnd
