#pragma once
// A small stage marker: shown or not, done or not, and joined to the next one
// unless it is the last.
//
// Template fields: "m_done", "m_nextConnector" ("@path").
#include "engine/SceneObject.h"

namespace UI {

class StageViewModel {
public:
    StageViewModel() = default;
    StageViewModel(int levelIndex, bool isLast, bool isDone, bool isShown)
        : levelIndex(levelIndex), isLast(isLast), isDone(isDone), isShown(isShown) {}
    int LevelIndex() const { return levelIndex; }
    bool IsLast() const { return isLast; }
    bool IsDone() const { return isDone; }
    bool IsShown() const { return isShown; }

private:
    int levelIndex = 0;
    bool isLast = false;
    bool isDone = false;
    bool isShown = false;
};

class StageItem : public engine::Component {
public:
    engine::SceneObject* m_done = nullptr;
    engine::SceneObject* m_nextConnector = nullptr;

    const StageViewModel& ViewModel() const { return viewModel; }
    void SetViewModel(const StageViewModel& value);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    StageViewModel viewModel;
};

} // namespace UI
