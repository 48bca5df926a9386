#pragma once
// Dialogs that answer every message with OK and every file choice with none.

#include "common/Dialogs.h"

class SilentDialogs : public common::Dialogs {
public:
    common::MsgResult Message(const QString&, const QString&, common::MsgIcon, common::MsgButtons) override
    {
        return common::MsgResult::Ok;
    }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool ShellOpen(const QString&) override { return false; }
};
