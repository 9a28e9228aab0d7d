; Sealmoor's installer. Installs for the current user without administrator
; rights (%LOCALAPPDATA%\Programs\Sealmoor); with /AllUsers, run as an
; administrator, for every user (Program Files\Sealmoor). /S installs
; silently; an older version is replaced in its own folder, or moved to the
; folder /D= names. It refuses, changing nothing:
;   a version older than the installed one (exit code 3);
;   an install for the user when Sealmoor is installed for all users, the
;   reverse, and either when the MSI installed it (exit code 4), unless
;   /IgnoreOtherInstall says to go on.
;
; The build defines VERSION (four numbers), APP_EXE, CLI_EXE, SHELL_DLL (the
; context-menu handler), LICENSE_TXT, NOTICES_TXT (the licence and the
; third-party notices), ICON and OUTFILE, and for a signed build
; SHELL_PACKAGE, the sparse package that brings the handler into Windows 11's
; first context menu:
;   makensis -DVERSION=9.0.0.0 -DAPP_EXE=... -DCLI_EXE=... -DSHELL_DLL=... -DLICENSE_TXT=...
;            -DNOTICES_TXT=... -DICON=... -DOUTFILE=... [-DSHELL_PACKAGE=...] sealmoor.nsi
; With -DSIGN=COMMAND, COMMAND FILE signs the uninstaller and the installer
; once each is written (package/sign.sh).

Unicode true
; The programs are 64-bit: so is the installer, which sees the registry and
; the folders as they do.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; The same installer from the same files whenever it is made: their times
; stay out of it (installed files take the time of the install).
SetDateSave off
; Only /AllUsers needs an administrator, and then the caller brings the rights.
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define PRODUCT "Sealmoor"
; Who makes it and the copyright line, from the one version source.
!searchparse /file "${__FILEDIR__}/../cmake/versions.env" 'SEALMOOR_PUBLISHER="' PUBLISHER '"'
!searchparse /file "${__FILEDIR__}/../cmake/versions.env" 'SEALMOOR_COPYRIGHT="' COPYRIGHT '"'
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sealmoor"
; The context-menu verb Sealmoor.exe writes at every start (desktop/shell_verb.cpp).
!define VERB "Dadivoda Dovevav ORO"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

; "1" when installing or removing for every user of the machine.
Var AllUsers
; The folder of the install of this mode that this one replaces ("" for none).
Var OldDir
; The machine's settings, where the MSI package also writes InstallLocation.
!define MACHINE_KEY "Software\Sealmoor"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartInstalledProgram
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Sets the shell folders ($SMPROGRAMS) and SHCTX (the uninstall entry's
; root) for the mode in $AllUsers.
!macro UseMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

; Deletes the program FILE before it is written or removed. A running
; program holds its file: asks for it to be closed; a silent run gives up
; with exit code 2.
!macro DeleteProgram FILE
  ${Do}
    ClearErrors
    Delete "${FILE}"
    ${IfNotThen} ${Errors} ${|} ${Break} ${|}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close it, then press Retry." /SD IDCANCEL IDRETRY`
      Abort "${PRODUCT} is running."
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "Installing ${PRODUCT} for all users needs an administrator." /SD IDOK
      SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro UseMode

  ; A newer version installed this way stays as it is.
  ReadRegStr $OldDir SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $1 != ""
    ${VersionCompare} $1 "${VERSION}" $2
    ${If} $2 == 1
      MessageBox MB_ICONSTOP "${PRODUCT} $1 is installed, which is newer than ${VERSION}. Nothing was changed.$\n$\nTo install ${VERSION}, remove ${PRODUCT} $1 first." /SD IDOK
      SetErrorLevel 3
      Quit
    ${EndIf}
  ${EndIf}

  ; One install at a time: for the user, for all users or by the MSI.
  ClearErrors
  ${GetOptions} $0 "/IgnoreOtherInstall" $1
  ${If} ${Errors}
    ${If} $AllUsers == 1
      ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
      StrCpy $2 "for your user account"
    ${Else}
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      StrCpy $2 "for all users"
    ${EndIf}
    ${If} $1 == ""
      ReadRegStr $1 HKLM "${MACHINE_KEY}" "InstallLocation"
      StrCpy $2 "for all users by its MSI package"
    ${EndIf}
    ${If} $1 != ""
      MessageBox MB_ICONSTOP "${PRODUCT} is already installed $2, in $1. Nothing was changed.$\n$\nRemove that install first, or start this setup with /IgnoreOtherInstall to install ${PRODUCT} a second time." /SD IDOK
      SetErrorLevel 4
      Quit
    ${EndIf}
  ${EndIf}

  ; /D= wins (and the install moves there); else the folder of an installed
  ; version, so that a newer one replaces it in place; else the usual place
  ; for the mode.
  ${If} $INSTDIR == ""
    StrCpy $INSTDIR $OldDir
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; The finish page's "Start Sealmoor". For all users the setup runs as an
; administrator, and a program it started would run with that token too;
; the shell (Explorer, running as the user who logged on) starts it with the
; user's own rights instead. For the user it is already the user's token.
Function StartInstalledProgram
  ${If} $AllUsers == 1
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\Sealmoor.exe"'
  ${Else}
    Exec '"$INSTDIR\Sealmoor.exe"'
  ${EndIf}
FunctionEnd

Section "Sealmoor"
  SetOutPath "$INSTDIR"
  ; For all users, a folder outside Program Files (/D=) gets Program Files'
  ; rights before anything goes into it: administrators and the system own
  ; and change it, users read and run it. It would otherwise keep its
  ; parent's (users may write under C:\), and a user could replace what
  ; every user, administrators included, runs.
  ${If} $AllUsers == 1
    StrLen $0 "$PROGRAMFILES64\"
    StrCpy $1 "$INSTDIR" $0
    ${If} $1 != "$PROGRAMFILES64\"
      nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$INSTDIR" /setowner *S-1-5-32-544'
      Pop $0
      ${If} $0 == 0
        nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$INSTDIR" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
        Pop $0
      ${EndIf}
      ${If} $0 != 0
        RMDir "$INSTDIR"
        MessageBox MB_ICONSTOP "The rights of $INSTDIR could not be set for all users. Nothing was changed." /SD IDOK
        Abort "The rights of $INSTDIR could not be set."
      ${EndIf}
    ${EndIf}
  ${EndIf}

  ; An install moved by /D=: the files that setups put into the old folder
  ; go, and the folder with them when nothing else is left in it.
  ${If} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    !insertmacro DeleteProgram "$OldDir\Sealmoor.exe"
    !insertmacro DeleteProgram "$OldDir\sealmoor-cli.exe"
    Delete /REBOOTOK "$OldDir\SealmoorShell.dll"
    Delete "$OldDir\SealmoorShell.msix"
    Delete "$OldDir\LICENSE.txt"
    Delete "$OldDir\THIRD-PARTY-NOTICES.txt"
    Delete "$OldDir\uninstall.exe"
    RMDir "$OldDir"
    ${If} $AllUsers != 1
      RMDir "$LOCALAPPDATA\Programs"
    ${EndIf}
  ${EndIf}

  !insertmacro DeleteProgram "$INSTDIR\Sealmoor.exe"
  !insertmacro DeleteProgram "$INSTDIR\sealmoor-cli.exe"
  File "/oname=Sealmoor.exe" "${APP_EXE}"
  File "/oname=sealmoor-cli.exe" "${CLI_EXE}"
  ; The handler of Windows 11's first context menu, which Explorer may hold
  ; loaded: an older one in use is replaced at the next start of Windows.
  SetOverwrite try
  ClearErrors
  File "/oname=SealmoorShell.dll" "${SHELL_DLL}"
  ${If} ${Errors}
    File "/oname=SealmoorShell.dll.new" "${SHELL_DLL}"
    Rename /REBOOTOK "$INSTDIR\SealmoorShell.dll.new" "$INSTDIR\SealmoorShell.dll"
  ${EndIf}
  SetOverwrite on
!ifdef SHELL_PACKAGE
  File "/oname=SealmoorShell.msix" "${SHELL_PACKAGE}"
!else
  Delete "$INSTDIR\SealmoorShell.msix"
!endif
  File "/oname=LICENSE.txt" "${LICENSE_TXT}"
  File "/oname=THIRD-PARTY-NOTICES.txt" "${NOTICES_TXT}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Sealmoor.exe"

  ; The entry of Add/Remove Programs.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Sealmoor.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

!ifdef SHELL_PACKAGE
  ; Windows 11 shows the handler in its first context menu once its package
  ; is registered for the user: the program does it, on Windows 11 only.
  ExecWait '"$INSTDIR\Sealmoor.exe" /RegisterContextMenu'
!endif
SectionEnd

; Sets $R9 to the key path above $R9 ("" at the top).
Function un.ParentKey
  StrLen $0 $R9
  ${Do}
    IntOp $0 $0 - 1
    ${If} $0 < 0
      StrCpy $R9 ""
      Return
    ${EndIf}
    StrCpy $1 $R9 1 $0
  ${LoopUntil} $1 == "\"
  StrCpy $R9 $R9 $0
FunctionEnd

; Defines un.RemoveVerb_ROOT: removes the verb from the file type on the stack
; (a path under ROOT\Software\Classes), then the keys above it that are left
; with neither subkeys nor values, which the program's start created. A key
; holding anything else belongs to someone else and stays.
!macro DefineRemoveVerb ROOT
Function un.RemoveVerb_${ROOT}
  Exch $R9
  Push $0
  Push $1
  ClearErrors
  EnumRegKey $0 ${ROOT} "Software\Classes\$R9\shell\${VERB}" 0
  ${IfNot} ${Errors}
    DeleteRegKey ${ROOT} "Software\Classes\$R9\shell\${VERB}"
    StrCpy $R9 "$R9\shell"
    ${Do}
      ClearErrors
      EnumRegKey $0 ${ROOT} "Software\Classes\$R9" 0
      ${IfThen} ${Errors} ${|} ${Break} ${|}
      ${IfThen} $0 != "" ${|} ${Break} ${|}
      EnumRegValue $0 ${ROOT} "Software\Classes\$R9" 0
      ${IfNotThen} ${Errors} ${|} ${Break} ${|}
      DeleteRegKey ${ROOT} "Software\Classes\$R9"
      Call un.ParentKey
    ${LoopUntil} $R9 == ""
  ${EndIf}
  Pop $1
  Pop $0
  Pop $R9
FunctionEnd

; Removes the verb from every file type of ROOT\Software\Classes that has it:
; the ProgIDs ".pdf" named whenever the program started, "*" and the fixed
; names alike.
Function un.RemoveVerbs_${ROOT}
  StrCpy $R0 0
  ${Do}
    EnumRegKey $R1 ${ROOT} "Software\Classes" $R0
    ${IfThen} $R1 == "" ${|} ${Break} ${|}
    Push $R1
    Call un.RemoveVerb_${ROOT}
    ; A type key removed with the verb moves the next one to this index
    ; (EnumRegKey fails only on a key that is not there).
    ClearErrors
    EnumRegKey $R2 ${ROOT} "Software\Classes\$R1" 0
    ${IfNot} ${Errors}
      IntOp $R0 $R0 + 1
    ${EndIf}
  ${Loop}
  Push "SystemFileAssociations\.pdf"
  Call un.RemoveVerb_${ROOT}
FunctionEnd
!macroend
!insertmacro DefineRemoveVerb HKLM
!insertmacro DefineRemoveVerb HKCU

Function un.onInit
  ; The entry of the machine names this folder when it was installed for all users.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro UseMode
FunctionEnd

Section "Uninstall"
  ; The context menu's package, when the program registered it for this user.
  ExecWait '"$INSTDIR\Sealmoor.exe" /RemoveContextMenu'
  !insertmacro DeleteProgram "$INSTDIR\Sealmoor.exe"
  !insertmacro DeleteProgram "$INSTDIR\sealmoor-cli.exe"
  Delete /REBOOTOK "$INSTDIR\SealmoorShell.dll"
  Delete "$INSTDIR\SealmoorShell.msix"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  ${If} $AllUsers != 1
    ; Made by the first program installed for this user; kept when not empty.
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; The verb lands in the machine's classes when the program may write
  ; there, else in the user's.
  Call un.RemoveVerbs_HKLM
  Call un.RemoveVerbs_HKCU

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
