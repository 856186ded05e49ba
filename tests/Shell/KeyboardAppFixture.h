#pragma once

// The whole app driven by keys alone, at a chosen window size, with
// templates put in the database beforehand where a test needs their rows.
#include "AlertController.h"
#include "AnimationView.h"
#include "AppDelegate.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "KeyboardTestSupport.h"
#include "LandingViewController.h"
#include "PDFCreator.h"
#include "PeloraFormTemplate.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "SplashViewController.h"
#include "TempRoot.h"
#include "TemplateRowPlaces.h"
#include "VerifiedFileReplace.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QThreadPool>

#include <memory>

namespace keyboard {

// One row of a stored template: its title, its builder kind and, for the
// pickers, its options.
struct TemplateRow {
    QString title;
    QString kind;
    QStringList options = {};
};

inline void storeTemplate(const QString &templateName, const QList<TemplateRow> &rows)
{
    const auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    ASSERT_FALSE(db->write([&](WriteTransaction &t) {
        int order = 0;
        for (const TemplateRow &r : rows) {
            PeloraFormTemplate row;
            row.title = r.title;
            row.templateName = templateName;
            row.inputType = r.kind;
            row.isMandatory = QStringLiteral("No");
            if (!r.options.isEmpty())
                row.options = r.options;
            row.primaryId = RecordKeys::templateRowKey(r.title, templateName);
            row.position = TemplateRowPlaces::text(TemplateRowPlaces::gap * ++order);
            t.add(row);
        }
    }));
}

// Where a widget is drawn in the window, cut by every scroll area it lies in
// and by the window itself: empty when none of it can be seen.
inline QRect visiblePart(QWidget *widget)
{
    QWidget *window = widget->window();
    QRect seen(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget *above = widget->parentWidget(); above && above != window; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(above)) {
            QWidget *port = scroll->viewport();
            if (port->isAncestorOf(widget))
                seen &= QRect(port->mapTo(window, QPoint(0, 0)), port->size());
        }
    }
    return seen & window->rect();
}

// The part of the focused control a person must see: what wears the ring.
inline QWidget *ringedPart(QWidget *focus)
{
    KeyboardNavigation *navigation = KeyboardNavigation::instance();
    FocusRing *ring = navigation ? navigation->ring() : nullptr;
    QWidget *target = ring ? ring->target() : nullptr;
    return target && (target == focus || focus->isAncestorOf(target)) ? target : focus;
}

// The whole of the control with the focus (or its ringed part) is in view.
inline ::testing::AssertionResult focusInView()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return ::testing::AssertionSuccess();
    QWidget *part = ringedPart(focus);
    const QRect whole(part->mapTo(part->window(), QPoint(0, 0)), part->size());
    const QRect seen = visiblePart(part);
    // A control taller than what shows it is seen from its top.
    const bool tall = [&] {
        for (QWidget *above = part->parentWidget(); above; above = above->parentWidget())
            if (auto *scroll = qobject_cast<QAbstractScrollArea *>(above);
                scroll && scroll->viewport()->isAncestorOf(part) && part->height() > scroll->viewport()->height())
                return true;
        return false;
    }();
    if (seen == whole || (tall && seen.top() == whole.top() && seen.width() == whole.width()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(focus).toStdString() << " at "
                                         << QStringLiteral("%1,%2 %3x%4")
                                                .arg(whole.x())
                                                .arg(whole.y())
                                                .arg(whole.width())
                                                .arg(whole.height())
                                                .toStdString()
                                         << " shows only "
                                         << QStringLiteral("%1,%2 %3x%4")
                                                .arg(seen.x())
                                                .arg(seen.y())
                                                .arg(seen.width())
                                                .arg(seen.height())
                                                .toStdString();
}

class KeyboardApp : public ::testing::Test {
public:
    // The app started and shown at size; the landing screen is up.
    void start(const QSize &size = QSize(AppWindow::defaultWidth, AppWindow::defaultHeight))
    {
        MainScheduler::useTestClock(true);
        PDFCreator::setDocumentsRoot(root.documents());
        VerifiedFileReplace::setTemporaryRoot(AppPaths::temporaries());
        app = std::make_shared<AppDelegate>();
        ASSERT_TRUE(app->didFinishLaunching());
        window = app->window();
        window->resize(size);
        QApplication::setActiveWindow(window);
        settle();
    }
    void TearDown() override
    {
        stop();
        AnimationView::setBundleFolder({});
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        PDFCreator::setDocumentsRoot(QString());
        VerifiedFileReplace::setTemporaryRoot(QString());
    }

    // The app quits; its files stay for the next start.
    void stop()
    {
        QThreadPool::globalInstance()->waitForDone(30000);
        app.reset();
        window = nullptr;
        settleUi();
    }

    // "Continue" by keys (on the first start), then the splash plays out
    // into the tabs.
    void enterTabs()
    {
        if (shown<LandingViewController>()) {
            ASSERT_TRUE(tabTo(named(QStringLiteral("Continue"))));
            press(Qt::Key_Return);
        }
        auto *splash = qobject_cast<SplashViewController *>(window->rootViewController());
        ASSERT_NE(splash, nullptr);
        MainScheduler::advance(splash->animationView()->duration() + 0.1);
        settle();
    }

    template <typename T> T *shown() const
    {
        for (T *screen : window->findChildren<T *>())
            if (screen->isVisible())
                return screen;
        return nullptr;
    }

    // Tab to the control, then Return.
    void pressByTab(const std::function<bool(QWidget *)> &matches, const QString &step, int limit = 60)
    {
        ASSERT_TRUE(tabTo(matches, limit)) << step.toStdString() << ": focus stays on "
                                           << describe(QApplication::focusWidget()).toStdString();
        press(Qt::Key_Return);
    }

    TempRoot root;
    ConsoleLog::Capture console;
    std::shared_ptr<AppDelegate> app;
    AppWindow *window = nullptr;
};

} // namespace keyboard
