// The wait cursor shows from begin to end, also when an exception leaves the scope.
#include <QApplication>
#include <QtTest>
#include <stdexcept>

#include "app/CCmdTarget.h"
#include "app/CWaitCursor.h"

class CWaitCursorWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void ScopeShowsTheBusyCursorUntilItEnds();
    void BeginAndEndPairUp();
};

namespace {
bool Busy() {
    // The cursor pointer is null when no override is set, so it is tested before its shape is
    // read.
    return QApplication::overrideCursor() != nullptr &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}
}  // namespace

void CWaitCursorWidgetTest::ScopeShowsTheBusyCursorUntilItEnds() {
    {
        CWaitCursor wait;
        QVERIFY(Busy());
    }
    QVERIFY(!Busy());
    try {
        CWaitCursor wait;
        // Leaves the scope by unwinding, which must run the destructor and take the cursor back as
        // a normal end does.
        throw std::runtime_error("install failed");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!Busy());
    QCOMPARE(CWaitCursor::Depth(), 0);
}

void CWaitCursorWidgetTest::BeginAndEndPairUp() {
    CCmdTarget target;
    target.BeginWaitCursor();
    target.BeginWaitCursor();
    // Two begins and one end leave one level open, so the cursor stays.
    target.EndWaitCursor();
    QVERIFY(Busy());
    // Restoring opens no new level: the single end that follows is enough to remove the cursor.
    target.RestoreWaitCursor();
    QVERIFY(Busy());
    target.EndWaitCursor();
    QVERIFY(!Busy());
    target.EndWaitCursor();  // one too many does nothing
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The surplus end must not push the depth below zero, or the next begin would not balance.
    QCOMPARE(CWaitCursor::Depth(), 0);
}

QTEST_MAIN(CWaitCursorWidgetTest)
#include "CWaitCursorWidgetTest.moc"
