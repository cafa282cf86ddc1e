/*
 * Maps stage and task counts to a whole percentage across equally weighted stages and calls
 * OnProgress only when that percentage changes. BeginStage, NextTask and EndStage feed it. report
 * recomputes the task count at which the next change can happen, so NextTask stays cheap.
 */
#include "platform/sheet/ProgressHelper.h"

#include <algorithm>

namespace ledgora::sheet {

TSpreadSheetCustomFilerProgressHelper::TSpreadSheetCustomFilerProgressHelper(int stageCount)
    : m_stageCount(std::max(stageCount, 1)) {}

void TSpreadSheetCustomFilerProgressHelper::BeginStage(qint64 taskCount) {
    m_taskCount = std::max<qint64>(taskCount, 0);
    m_tasksDone = 0;
    report();
}

void TSpreadSheetCustomFilerProgressHelper::NextTask(qint64 count) {
    m_tasksDone = std::clamp<qint64>(m_tasksDone + count, 0, m_taskCount);
    // Called once a line: the percentage is worked out only when it can have moved.
    if (m_tasksDone >= m_nextReportAt) report();
}

void TSpreadSheetCustomFilerProgressHelper::EndStage() {
    m_stagesDone = std::min(m_stagesDone + 1, m_stageCount);
    m_taskCount = m_tasksDone = 0;
    report();
}

int TSpreadSheetCustomFilerProgressHelper::Percent() const {
    const double stage = m_taskCount > 0 ? double(m_tasksDone) / double(m_taskCount) : 0.0;
    // Example: two stages, one done, 250 of 1000 tasks: (1 + 0.25) * 100 / 2 gives 62.
    return std::clamp(int((m_stagesDone + stage) * 100.0 / m_stageCount), 0, 100);
}

qint64 TSpreadSheetCustomFilerProgressHelper::nextReportAt() const {
    if (m_taskCount <= 0) return 0;
    // The fewest tasks done that give a percentage above the current one.
    const double next =
        (double(m_reported + 1) * m_stageCount / 100.0 - m_stagesDone) * double(m_taskCount);
    // One task early: with two stages, none done, 0 reported and 1000 tasks, next is 20 and the
    // check fires at 19, where Percent still gives 0 and report only recomputes.
    return next <= 0 ? 0 : qint64(next) - 1;
}

void TSpreadSheetCustomFilerProgressHelper::report() {
    const int percent = Percent();
    // m_reported starts at -1, so the first report always calls out, even at 0.
    if (percent != m_reported) {
        m_reported = percent;
        if (OnProgress) OnProgress(percent);
    }
    m_nextReportAt = nextReportAt();
}

}  // namespace ledgora::sheet
