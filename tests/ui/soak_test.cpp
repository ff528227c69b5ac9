// Many searches in one window: every report stays exact and the heap does not grow.
#include "golden.h"
#include "ui/U_Koravel.h"

#include <QRegularExpression>
#include <QTest>

#include <cstddef>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// AddressSanitizer replaces malloc, so glibc's heap statistics see nothing there; LeakSanitizer
// keeps the watch instead. GCC and clang say so differently.
#if defined(__SANITIZE_ADDRESS__)
#define KORAVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORAVEL_ADDRESS_SANITIZER 1
#endif
#endif

// Qt Test calls init() before each of the two test slots, so each begins with a new window and
// newly listed golden reports. Both tests drive the window through searchAlternately(); the second
// also reads the heap before and after it.
class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void tenThousandSearchesAlternateWithExactReports();
    void tenThousandSearchesLeaveTheHeapAsItWas();

private:
    void searchAlternately(int searches);
    QStringList reportLines() const;

    std::unique_ptr<TForm1> form;
    QStringList withProgress;
    QStringList finalOnly;
};

void SoakTest::init()
{
    // The pattern matches any text, so any warning logged fails the test. Qt forgets such patterns
    // when a test function ends, which is why this is set here for each one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const auto asListed = [](const std::vector<std::string>& lines) {
        QStringList listed;
        for (const std::string& line : lines)
            listed.append(QString::fromLatin1(line));
        return listed;
    };
    withProgress = asListed(koravel::golden::withProgress());
    finalOnly = asListed(koravel::golden::finalOnly());
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

QStringList SoakTest::reportLines() const
{
    QStringList lines;
    for (int row = 0; row < form->possiblepairs->count(); ++row)
        lines.append(form->possiblepairs->item(row)->text());
    return lines;
}

// Each search's report is compared with the golden one, line by line.
void SoakTest::searchAlternately(int searches)
{
    for (int i = 0; i < searches; ++i) {
        const bool showProgress = i % 2 == 0;
        form->Verbose->setChecked(showProgress);
        QTest::mouseClick(form->SolveBtn, Qt::LeftButton);
        // The list is read straight after the click with no event handling in between, so the
        // search must have written its whole report by the time mouseClick() returns.
        if (reportLines() != (showProgress ? withProgress : finalOnly))
            QFAIL(qPrintable(QStringLiteral("search %1 wrote another report").arg(i + 1)));
    }
    // Events still queued after the searches hold heap memory; handling them here keeps them out
    // of a heap reading that follows.
    QApplication::processEvents();
}

void SoakTest::tenThousandSearchesAlternateWithExactReports()
{
    searchAlternately(10000);
}

void SoakTest::tenThousandSearchesLeaveTheHeapAsItWas()
{
#if defined(KORAVEL_ADDRESS_SANITIZER)
    QSKIP("AddressSanitizer hides the heap from glibc's statistics; LeakSanitizer watches instead");
#elif !defined(__GLIBC__)
    QSKIP("needs glibc's heap statistics");
#else
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        // uordblks counts the bytes in use inside malloc's arenas and hblkhd those in blocks
        // mapped on their own, which large allocations use; a leak of either kind shows in the
        // sum.
        return info.uordblks + info.hblkhd;
    };
    searchAlternately(200);  // let caches and pools settle
    const std::size_t before = heapInUse();
    // Without this check, two readings of zero would pass the comparison below and prove nothing.
    QVERIFY2(before > 0, "glibc's heap statistics read zero: they do not see this program's allocations");

    searchAlternately(10000);
    const std::size_t after = heapInUse();

    // 65536 bytes over 10000 searches is under 7 bytes a search, so a leak of even 16 bytes each
    // time, 160000 in all, fails, while a little one-time growth passes.
    const std::size_t allowedGrowth = 64 * 1024;
    QVERIFY2(after <= before + allowedGrowth,
        qPrintable(QStringLiteral("heap grew from %1 to %2 bytes").arg(before).arg(after)));
#endif
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
