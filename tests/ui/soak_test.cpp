// Many searches in one window: every report stays exact and the heap does not grow.
#include "U_Koravel.h"

#include <QRegularExpression>
#include <QTest>

#include <malloc.h>

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void tenThousandSearchesAlternateWithoutGrowth();
};

// glibc's heap statistics see every allocation, Qt's and the standard library's alike; under
// AddressSanitizer they see none, and LeakSanitizer takes over the watch.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define KORAVEL_HEAP_STATISTICS 1

namespace {

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void searchAlternately(TForm1& form, int searches)
{
    for (int i = 0; i < searches; ++i) {
        const bool showProgress = i % 2 == 0;
        form.Verbose->setChecked(showProgress);
        QTest::mouseClick(form.SolveBtn, Qt::LeftButton);
        QCOMPARE(form.possiblepairs->count(), showProgress ? 100 : 20);
    }
}

}  // namespace
#endif

void SoakTest::tenThousandSearchesAlternateWithoutGrowth()
{
#ifndef KORAVEL_HEAP_STATISTICS
    QSKIP("needs glibc's heap statistics");
#else
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    searchAlternately(form, 200);  // let caches and pools settle
    QApplication::processEvents();
    const std::size_t before = heapInUse();

    searchAlternately(form, 10000);
    QApplication::processEvents();
    const std::size_t after = heapInUse();

    const std::size_t allowedGrowth = 64 * 1024;
    QVERIFY2(after <= before + allowedGrowth,
        qPrintable(QStringLiteral("heap grew from %1 to %2 bytes").arg(before).arg(after)));
#endif
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
