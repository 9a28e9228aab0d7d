// The application: runs the main dialog and ends with it.
#pragma once

#include "classlib/app.h"
#include "classlib/message_map.h"

class CHarrowgateApp : public CWinApp {
public:
    CHarrowgateApp() = default;
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
