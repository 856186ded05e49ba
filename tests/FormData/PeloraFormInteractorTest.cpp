// The two form interactors over a real database: the layering's wiring and
// forwarding rules.
#include "PeloraFormInteractor.h"
#include "PeloraFormEntityInteractor.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

namespace {

class PeloraFormInteractorTest : public ::testing::Test {
protected:
    // TearDown runs before the fixture's members are destroyed, so the thread's database
    // connections are closed while root still exists.
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }
    TempRoot root;
};

// Counts what a subject sends after its replay on subscription.
template <class Subject> int sendsDuring(Subject &subject, const std::function<void()> &action)
{
    // The count starts at -1 because sink replays the current value once on subscription, which
    // brings it to 0. Only what action sends is counted after that, and handle keeps the
    // subscription alive until return.
    int sends = -1;
    Cancellable handle = subject.sink([&](const auto &) { ++sends; });
    action();
    return sends;
}

TEST_F(PeloraFormInteractorTest, NothingHappensBeforeSetUp)
{
    PeloraFormInteractor forms;
    forms.writeModel = PeloraFormEntity();
    forms.writeModel->formId = QStringLiteral("F");
    forms.executeRead();
    forms.executeWrite();
    forms.executeDelete();
    forms.executeWriteReordered();
    PeloraFormEntityInteractor entity;
    entity.formId = QStringLiteral("F");
    entity.executeRead();
    // Without setUp no passSubject exists, and every execute call is a no-op. The database stays
    // empty even though a writeModel with a formId was set.
    EXPECT_FALSE(forms.passSubject);
    EXPECT_FALSE(entity.passSubject);
    EXPECT_EQ(RealmDBHandler::shared().database()->count<PeloraFormEntity>(), 0);
}

TEST_F(PeloraFormInteractorTest, ReadsForwardValuesAndNeverNoValue)
{
    PeloraFormInteractor forms;
    forms.setUp();
    // No template row at all: an empty list, not "no value".
    EXPECT_EQ(sendsDuring(*forms.passSubject, [&] { forms.executeRead(); }), 1);
    ASSERT_TRUE(forms.passSubject->value());
    EXPECT_TRUE(forms.passSubject->value()->isEmpty());

    PeloraFormEntityInteractor entity;
    entity.setUp();
    // Without a formId, or with an id that is not stored, the entity interactor sends nothing at
    // all, unlike the list read that sends an empty list.
    EXPECT_EQ(sendsDuring(*entity.passSubject, [&] { entity.executeRead(); }), 0) << "without formId";
    entity.formId = QStringLiteral("Unknown");
    EXPECT_EQ(sendsDuring(*entity.passSubject, [&] { entity.executeRead(); }), 0) << "a form that is not stored";

    PeloraFormEntity form;
    form.formId = QStringLiteral("Visit_1");
    form.formName = form.formId;
    // write returns an error only on failure, so ASSERT_FALSE means the form was stored.
    ASSERT_FALSE(RealmDBHandler::shared().database()->write([&](WriteTransaction &t) { t.add(form); }));
    entity.formId = form.formId;
    EXPECT_EQ(sendsDuring(*entity.passSubject, [&] { entity.executeRead(); }), 1);
    EXPECT_EQ(*entity.passSubject->value()->as<PeloraFormEntity>(), form);

    // The entity interactor's write stores nothing.
    PeloraFormEntity other;
    other.formId = QStringLiteral("Other");
    entity.writeModel = other;
    entity.executeWrite();
    EXPECT_FALSE(RealmDBHandler::shared().database()->contains<PeloraFormEntity>(QStringLiteral("Other")));
}

TEST_F(PeloraFormInteractorTest, AWriteStoresTheFormKeepsWhatWasStoredAndPublishesNothing)
{
    PeloraFormInteractor forms;
    forms.setUp();
    PeloraFormEntity form;
    form.template_ = QStringLiteral("Visit");
    PeloraFormRowEntity row;
    row.checkedInValue = QStringLiteral("Ann");
    row.rowTemplate = PeloraFormTemplate();
    row.rowTemplate->title = QStringLiteral("Name");
    form.rowEntities = {row};
    forms.writeModel = form;
    forms.newFormTimestamp = QStringLiteral("05Mar2024_142233");
    EXPECT_EQ(sendsDuring(*forms.passSubject, [&] { forms.executeWrite(); }), 0);
    EXPECT_FALSE(forms.lastError());
    // The form id is the template name, an underscore and newFormTimestamp.
    EXPECT_EQ(forms.writeModel->formId, QStringLiteral("Visit_05Mar2024_142233"));
    // Each row's primary id is that form id, an underscore and the row template's title.
    EXPECT_EQ(forms.writeModel->rowEntities[0].primaryId, QStringLiteral("Visit_05Mar2024_142233_Name"));

    forms.deleteModelId = forms.writeModel->formId;
    // Delete removes the stored form and, like the write, sends nothing through the subject.
    EXPECT_EQ(sendsDuring(*forms.passSubject, [&] { forms.executeDelete(); }), 0);
    EXPECT_EQ(RealmDBHandler::shared().database()->count<PeloraFormEntity>(), 0);
}

TEST_F(PeloraFormInteractorTest, ValuesSentAfterTheInteractorIsGoneAreDropped)
{
    auto forms = std::make_shared<PeloraFormInteractor>();
    forms->setUp();
    const auto client = forms->dataClient;
    const auto subject = forms->passSubject;
    // The interactor is destroyed while copies of its client and subject are still held.
    forms.reset();
    client->read();
    // A read through the client after the interactor is gone must not reach the subject, so the
    // subject still holds no value.
    EXPECT_FALSE(subject->value());
}

} // namespace
