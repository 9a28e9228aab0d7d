// Identifiers of the program's resources and of its dialogs' controls.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_HARROWGATE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_BANNER 141
#define IDB_ABOUT_PICTURE 142
#define IDD_SETTINGS 157

// The banner and the About picture drawn for 125, 150 and 200 % (the ones
// above are for 100 %).
#define IDB_BANNER_125 161
#define IDB_BANNER_150 162
#define IDB_BANNER_200 163
#define IDB_ABOUT_PICTURE_125 164
#define IDB_ABOUT_PICTURE_150 165
#define IDB_ABOUT_PICTURE_200 166

// Icons of the shaded buttons: normal, hover (larger) and disabled (grey),
// each holding its sizes for 100, 125, 150 and 200 %.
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

// The About dialog.
#define IDC_VERSION_LABEL 1005
#define IDC_WEBSITE_LINK 1014
#define IDC_RIGHTS_NOTICE 1016

// The Settings dialog: each check box with the label beside it.
#define IDC_PERMISSION_PASSWORD_EDIT 1003
#define IDC_SETTINGS_HEADING 1027
#define IDC_PREVENT_PRINTING 1028
#define IDC_PREVENT_PRINTING_LABEL 1029
#define IDC_PREVENT_COPYING 1030
#define IDC_PREVENT_COPYING_LABEL 1031
#define IDC_PREVENT_EDITING 1032
#define IDC_PREVENT_EDITING_LABEL 1033
#define IDC_USE_PERMISSION_PASSWORD 1034
#define IDC_USE_PERMISSION_PASSWORD_LABEL 1035
#define IDC_ENCRYPTION_LABEL 1037
#define IDC_ENCRYPTION_LIST 1038
