// Identifiers of the program's resources and of the main dialog's controls.
#pragma once

#define IDS_ABOUTBOX 101
#define IDD_HARROWGATE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_BANNER 141

// Icons of the shaded buttons: normal, hover (larger) and disabled (grey).
#define IDI_PROTECT_HOVER 135
#define IDI_PROTECT 138
#define IDI_BROWSE_HOVER 139
#define IDI_BROWSE 140
#define IDI_BROWSE_DISABLED 149
#define IDI_PROTECT_DISABLED 150
#define IDI_SETTINGS 158
#define IDI_SETTINGS_HOVER 160

// System-menu command of the About entry.
#define IDM_ABOUTBOX 0x0010

#define IDC_SOURCE_EDIT 1000
#define IDC_BROWSE_SOURCE 1001
#define IDC_TARGET_EDIT 1002
#define IDC_PASSWORD_EDIT 1003
#define IDC_BROWSE_TARGET 1004
#define IDC_BANNER 1009
#define IDC_UPGRADE_LINK 1010
#define IDC_ABOUT_LINK 1011
#define IDC_NEW_VERSION_LINK 1012
#define IDC_SOURCE_LABEL 1018
#define IDC_TARGET_LABEL 1019
#define IDC_PASSWORD_LABEL 1020
#define IDC_LIMIT_NOTE_LINK 1021
#define IDC_SETTINGS 1024
