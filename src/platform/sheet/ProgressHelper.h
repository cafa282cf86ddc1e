#pragma once

#include <QtGlobal>
#include <functional>

namespace ledgora::sheet {

/// Turns a reader's stages and tasks into a percentage and reports each change of it.
class TSpreadSheetCustomFilerProgressHelper {
public:
    explicit TSpreadSheetCustomFilerProgressHelper(int stageCount);

    /// Called with the new percentage (0 to 100) whenever it changes; may be empty.
    std::function<void(int percent)> OnProgress;

    /// Starts the next stage with taskCount tasks.
    void BeginStage(qint64 taskCount);
    /// Advances the current stage by count tasks.
    void NextTask(qint64 count = 1);
    /// Completes the current stage, whatever its tasks.
    void EndStage();

    int StageCount() const { return m_stageCount; }
    int Percent() const;

private:
    void report();
    qint64 nextReportAt() const;

    int m_stageCount;
    int m_stagesDone = 0;
    qint64 m_taskCount = 0;
    qint64 m_tasksDone = 0;
    qint64 m_nextReportAt = 0;  // tasks done at which the percentage can next change
    int m_reported = -1;
};

}  // namespace ledgora::sheet
