; The setup program of Orvane Tavrix (NSIS 3, Unicode), built by
; installer/make-installer.sh, which defines:
;   VERSION      the program's version (core/version.h)
;   SETTINGS_KEY the program's key below HKLM, and PROGRAM_KEY its settings key
;                (settings/registry_keys.h)
;   PROGRAM_DIR  the laid-out program folder (scripts/make-program.sh)
;   GEN_DIR      the generated includes: files-install.nsh, files-uninstall.nsh
;   LICENCE      the licence agreement as text (installer/licence_text.py)
;   ICON         the program icon (resources/tavrix.ico)
;   OUT_FILE     the setup program to write
;
; Setup installs the program folder for all users into the 32-bit Program Files
; folder, registers the program in "Programs and Features" and creates the
; program's settings key, empty: the program reads its settings and its start
; list only when that key opens, and with no values in it the built-in settings
; apply (the sample list loads). It writes no settings values, no list-file
; association and no program group: the program does that itself at its first
; start, after asking. The finish page offers to start the program (ticked); a
; silent install does not start it. The uninstaller takes away what setup
; installed and what the program made of itself: the program group, the .tvr
; association while it still names this program, and the settings key. It never
; touches the user's own lists and documents, nor the sample list and sample
; documents once the user has changed them (setup records their size and time
; under the uninstall key: InstallEditable, DeleteUnedited).
;
; Neither setup nor the uninstaller goes on while the program of this folder is
; running: by hand they ask to close it (Retry/Cancel), silently (/S) they end at
; once with exit code 2 and change nothing.

Unicode true
ManifestSupportedOS all
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define PRODUCT "Orvane Tavrix"
!define PUBLISHER "Orvane Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane Tavrix"
!define GROUP "Orvane Tavrix"
; Size and time of each installed file a user may edit in place, as setup wrote it.
!define STAMPS_KEY "${UNINSTALL_KEY}\Installed files"
!define EXIT_RUNNING 2

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_TEXT "Программа ${PRODUCT} ${VERSION} установлена в папку$\r$\n$INSTDIR.$\r$\n$\r$\nПри первом запуске она предложит создать программную группу."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Запустить ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

; Sets $R0 to 1 when tavrix.exe of $INSTDIR runs in any session, else 0. The
; processes named tavrix.exe are compared by their full image path (also in the
; short form, for a start through a short name). Where a path cannot be read (no
; QueryFullProcessImageNameW before Vista, or no access), a program window of
; the current session counts instead.
!macro IsRunningFunction UN
Function ${UN}IsRunning
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  StrCpy $R0 0
  StrCpy $R7 0  ; a tavrix.exe whose path could not be read
  GetFullPathName /SHORT $R6 "$INSTDIR\tavrix.exe"
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .R1'  ; TH32CS_SNAPPROCESS
  ${If} $R1 P<> -1
    ; PROCESSENTRY32W: dwSize, cntUsage, th32ProcessID, th32DefaultHeapID,
    ; th32ModuleID, cntThreads, th32ParentProcessID, pcPriClassBase, dwFlags, szExeFile
    System::Call '*(i 556, i, i, p, i, i, i, i, i, &w260) p .R2'
    System::Call 'kernel32::Process32FirstW(p R1, p R2) i .R3'
    ${DoWhile} $R3 <> 0
      System::Call '*$R2(i, i, i .R4, p, i, i, i, i, i, &w260 .R5)'
      ${If} $R5 == "tavrix.exe"  ; without regard to case
        System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R4) p .R3'  ; PROCESS_QUERY_LIMITED_INFORMATION
        ${If} $R3 P<> 0
          StrCpy $R5 ""
          System::Call 'kernel32::QueryFullProcessImageNameW(p R3, i 0, w .R5, *i ${NSIS_MAX_STRLEN}) i .R4'
          System::Call 'kernel32::CloseHandle(p R3)'
          ${If} $R4 == "error"
          ${OrIf} $R4 == 0
            StrCpy $R7 1
          ${ElseIf} $R5 == "$INSTDIR\tavrix.exe"
            StrCpy $R0 1
          ${Else}
            GetFullPathName /SHORT $R5 $R5
            ${If} $R5 != ""
            ${AndIf} $R5 == $R6
              StrCpy $R0 1
            ${EndIf}
          ${EndIf}
        ${Else}
          StrCpy $R7 1
        ${EndIf}
      ${EndIf}
      ${If} $R0 == 1
        ${Break}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p R1, p R2) i .R3'
    ${Loop}
    System::Free $R2
    System::Call 'kernel32::CloseHandle(p R1)'
  ${Else}
    StrCpy $R7 1
  ${EndIf}
  ${If} $R0 == 0
  ${AndIf} $R7 == 1
    FindWindow $R1 "TavrixForm"
    ${If} $R1 <> 0
      StrCpy $R0 1
    ${EndIf}
  ${EndIf}
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
FunctionEnd
!macroend
!insertmacro IsRunningFunction ""
!insertmacro IsRunningFunction "un."

; Waits until the program of $INSTDIR is closed: by hand it asks (Retry/Cancel);
; on Cancel, and at once when silent, it ends with EXIT_RUNNING by QUIT_HOW
; (Quit before the pages, Abort inside a section).
!macro WaitUntilClosed UN TEXT QUIT_HOW
  ${Do}
    Call ${UN}IsRunning
    ${If} $R0 == 0
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${TEXT}" /SD IDCANCEL IDCANCEL`
      SetErrorLevel ${EXIT_RUNNING}
      ${QUIT_HOW}
    ${EndIf}
  ${Loop}
!macroend
!define ASK_RUNNING "Программа ${PRODUCT} ${VERSION} сейчас запущена.$\r$\n$\r$\nЗакройте её и нажмите $\"Повтор$\", чтобы продолжить"
!define ASK_SETUP "${ASK_RUNNING} установку.$\r$\nНажмите $\"Отмена$\", чтобы выйти из программы установки."
!define ASK_UNINSTALL "${ASK_RUNNING} удаление.$\r$\nНажмите $\"Отмена$\", чтобы оставить её."

; From the program folder, as its shortcut starts it.
Function StartProgram
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\tavrix.exe"'
FunctionEnd

Function .onInit
  !insertmacro WaitUntilClosed "" "${ASK_SETUP}" Quit
FunctionEnd

Function un.onInit
  !insertmacro WaitUntilClosed "un." "${ASK_UNINSTALL}" Quit
FunctionEnd

; "size time-high time-low" of the file REL of the program folder in $0 ("" when
; it cannot be opened); uses $1, $2.
!macro FileStamp REL
  ClearErrors
  FileOpen $0 "$INSTDIR\${REL}" r
  ${If} ${Errors}
    StrCpy $0 ""
  ${Else}
    FileSeek $0 0 END $1
    FileClose $0
    GetFileTime "$INSTDIR\${REL}" $0 $2
    StrCpy $0 "$1 $0 $2"
  ${EndIf}
!macroend

; Installs a file a user may edit in place (the sample list, the sample
; documents) only when it is not there, and records its stamp then.
!macro InstallEditable SOURCE REL
  ${IfNot} ${FileExists} "$INSTDIR\${REL}"
    File "${SOURCE}"
    !insertmacro FileStamp "${REL}"
    WriteRegStr HKLM "${STAMPS_KEY}" "${REL}" "$0"
  ${EndIf}
!macroend

; Deletes such a file only when it is as setup wrote it; an edited one, or one
; setup has no stamp of, stays (and with it the folder).
!macro DeleteUnedited REL
  ReadRegStr $3 HKLM "${STAMPS_KEY}" "${REL}"
  !insertmacro FileStamp "${REL}"
  ${If} $3 != ""
  ${AndIf} $0 == $3
    Delete "$INSTDIR\${REL}"
  ${EndIf}
!macroend

Section "Install"
  ; The folder may have been changed on the directory page.
  !insertmacro WaitUntilClosed "" "${ASK_SETUP}" Abort
  SetOutPath "$INSTDIR"
  !include "${GEN_DIR}\files-install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The settings key, without values (a reinstall keeps the values it has). The
  ; 32-bit view, as the program sees HKLM; a standard user reads it through
  ; registry virtualisation and writes the settings to the per-user copy.
  System::Call 'advapi32::RegCreateKeyExW(p 0x80000002, w "${PROGRAM_KEY}", i 0, p 0, i 0, i 0x20006, p 0, *p .r1, p 0) i .r0'
  ${If} $0 == 0
    System::Call 'advapi32::RegCloseKey(p r1)'
  ${EndIf}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrix.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Deletes the .tvr association under one classes root (HKLM's or HKCU's) when its
; open command still starts the program of this folder.
!macro RemoveAssociation ROOT
  ReadRegStr $0 ${ROOT} "Software\Classes\TVRFile\shell\Open\Command" ""
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 "" 1
  ${EndIf}
  StrLen $2 "$INSTDIR\tavrix.exe"
  StrCpy $1 $0 $2
  ${If} $1 == "$INSTDIR\tavrix.exe"  ; compared without regard to case
    DeleteRegKey ${ROOT} "Software\Classes\TVRFile"
    ReadRegStr $0 ${ROOT} "Software\Classes\.tvr" ""
    ${If} $0 == "TVRFile"
      DeleteRegKey ${ROOT} "Software\Classes\.tvr"
    ${EndIf}
    StrCpy $3 1
  ${EndIf}
!macroend

; The program group the program made over DDE: its items, then the folder when empty.
!macro RemoveGroup
  Delete "$SMPROGRAMS\${GROUP}\Orvane Tavrix.lnk"
  Delete "$SMPROGRAMS\${GROUP}\Справочная информация.lnk"
  Delete "$SMPROGRAMS\${GROUP}\Ресурсы Internet.lnk"
  Delete "$SMPROGRAMS\${GROUP}\Велтария.lnk"
  RMDir "$SMPROGRAMS\${GROUP}"
!macroend

Section "Uninstall"
  ; What setup installed, by name: files the user put into the folder stay, and
  ; so does the folder then.
  !include "${GEN_DIR}\files-uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\help"
  RMDir "$INSTDIR\template"
  RMDir "$INSTDIR"

  SetShellVarContext current
  !insertmacro RemoveGroup
  SetShellVarContext all
  !insertmacro RemoveGroup
  SetShellVarContext current

  StrCpy $3 0
  !insertmacro RemoveAssociation HKLM
  !insertmacro RemoveAssociation HKCU
  ${If} $3 == 1
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
  ${EndIf}

  ; The settings, and their per-user copy where Windows virtualised the writes of
  ; a standard user (the program asks for no elevation).
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKLM "SOFTWARE\Orvane"
  DeleteRegKey HKCU "Software\Classes\VirtualStore\MACHINE\SOFTWARE\Orvane\Tavrix"
  DeleteRegKey /ifempty HKCU "Software\Classes\VirtualStore\MACHINE\SOFTWARE\Orvane"
  DeleteRegKey HKCU "Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node\Orvane\Tavrix"
  DeleteRegKey /ifempty HKCU "Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node\Orvane"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
