; The setup program of Orvane Tavrix 2.7 (NSIS 3, Unicode), built by
; installer/make-installer.sh, which defines:
;   PROGRAM_DIR  the laid-out program folder (scripts/make-program.sh)
;   GEN_DIR      the generated includes: files-install.nsh, files-uninstall.nsh
;   LICENCE      the licence agreement as text (installer/licence_text.py)
;   ICON         the program icon (resources/tavrix.ico)
;   OUT_FILE     the setup program to write
;
; Setup installs the program folder for all users into the 32-bit Program Files
; folder and registers the program in "Programs and Features". It writes no program
; settings, no list-file association and no program group: the program does that
; itself at its first start, after asking. The uninstaller takes away what setup
; installed and what the program made of itself: the program group, the .tvr
; association while it still names this program, and the settings key. It never
; touches the user's own lists and documents.

Unicode true
ManifestSupportedOS all
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define PRODUCT "Orvane Tavrix"
!define VERSION "2.7"
!define PUBLISHER "Orvane Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane Tavrix"
!define SETTINGS_KEY "SOFTWARE\Orvane\Tavrix"
!define GROUP "Orvane Tavrix"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "2.7.0.0"
VIFileVersion "2.7.0.0"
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
!define MUI_FINISHPAGE_TEXT "Программа ${PRODUCT} ${VERSION} установлена в папку$\r$\n$INSTDIR.$\r$\n$\r$\nПри первом запуске она предложит создать для себя программную группу и зарегистрирует себя для списков документов (.tvr).$\r$\n$\r$\nНажмите кнопку $\"Готово$\" для выхода из программы установки."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

Section "Install"
  SetOutPath "$INSTDIR"
  !include "${GEN_DIR}\files-install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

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
