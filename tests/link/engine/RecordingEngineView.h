/*
 * A test double for the engine's view that keeps the effect of each call in public fields, so a
 * test can drive the engine and then inspect them. Panel texts accumulate in order, enable flags
 * stay empty until their first call, and the show and cell calls are counted. ShowVersionWindow
 * also runs an optional hook while the window counts as open.
 */
#pragma once
// Records what the link engine shows.

#include "link/engine/EngineView.h"

#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace testlink {

class RecordingEngineView : public devlink::EngineView {
public:
    std::map<int, QStringList> panels;  // every text written, by panel
    // Optional, so a test can tell a flag that was never set from one set to false.
    std::optional<bool> command3;
    std::optional<bool> command4;
    int setDataShown = 0;
    int dispDataShown = 0;
    std::optional<bool> menuImg4;
    int cellForeBlack = 0;
    QString notesTxt5;
    int versionWindows = 0;
    image::ImageInfoRecord versionInfo;
    std::function<void()> whileVersionWindowOpen;

    void SetPanelText(int panel, const QString& text) override { panels[panel].append(text); }
    void SetCommand3Enabled(bool enabled) override { command3 = enabled; }
    void SetCommand4Enabled(bool enabled) override { command4 = enabled; }
    void ShowSetData() override { ++setDataShown; }
    void ShowDispData() override { ++dispDataShown; }
    void SetMenuImg4Enabled(bool enabled) override { menuImg4 = enabled; }
    void SetSettingCellForeBlack() override { ++cellForeBlack; }
    void SetNotesTxt5(const QString& text) override { notesTxt5 = text; }
    void ShowVersionWindow(const image::ImageInfoRecord& info) override
    {
        ++versionWindows;
        versionInfo = info;
        // The hook runs after the count and info are stored, so it already sees them.
        if (whileVersionWindowOpen) whileVersionWindowOpen();
    }

    QString Last(int panel) const
    {
        // Uses find rather than operator[] so a panel that was never written stays absent from the
        // map; such a panel, or one with an empty list, yields an empty QString.
        const auto it = panels.find(panel);
        return it == panels.end() || it->second.isEmpty() ? QString() : it->second.last();
    }
};

}  // namespace testlink
