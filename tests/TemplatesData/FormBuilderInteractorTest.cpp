/*
 * Tests FormBuilderInteractor as the link between its data client and its subjects. setUp wires
 * the client, and the read calls forward stored rows to passSubject and passSubjectForTemplate.
 * The write, reorder and delete calls leave their failure in lastError. Subject values are
 * gathered by collect, which drops the value a subject replays on subscribing. An interactor that
 * was never set up has no client, so its writes fail and its reads do nothing.
 */
#include "FormBuilderInteractor.h"
#include "BuilderDataSupport.h"

using namespace builderdata;

namespace {

// Every value a subject sends after its replay on subscription.
template <class Subject> auto collect(Subject &subject, QList<std::decay_t<decltype(subject.value())>> &into)
{
    // replayed is copied into the mutable lambda, so each subscription has its own flag. The first
    // call is skipped and every later one is appended to into, which is held by reference and must
    // outlive the subscription.
    bool replayed = false;
    return subject.sink([&into, replayed](const auto &value) mutable {
        if (replayed)
            into.append(value);
        replayed = true;
    });
}

class FormBuilderInteractorTest : public BuilderDataTest {};

TEST_F(FormBuilderInteractorTest, ForwardsReadsFromItsDataClient)
{
    store({templateRow("Name", "Visit"), templateRow("Date", "Visit")});
    FormBuilderInteractor interactor;
    interactor.setUp();
    QList<std::optional<QList<CodableRecord>>> lists;
    QList<std::optional<CodableRecord>> singles;
    Cancellable a = collect(*interactor.passSubject, lists);
    Cancellable b = collect(*interactor.passSubjectForTemplate, singles);

    interactor.executeRead();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(CodableRecord::recover<PeloraFormTemplate>(*lists.first()),
              (QList<PeloraFormTemplate>{templateRow("Name", "Visit"), templateRow("Date", "Visit")}));

    // A row that is not stored is not forwarded.
    interactor.templateId = QStringLiteral("PeloraTemplate_Gone_Visit");
    // Reading a key that is not stored sends nothing, so only the second read reaches singles.
    interactor.executeReadTemplate();
    interactor.templateId = QStringLiteral("PeloraTemplate_Date_Visit");
    interactor.executeReadTemplate();
    ASSERT_EQ(singles.size(), 1);
    EXPECT_EQ(*singles.first()->as<PeloraFormTemplate>(), templateRow("Date", "Visit"));
}

TEST_F(FormBuilderInteractorTest, KeepsWhyAChangeStoredNothing)
{
    FormBuilderInteractor idle;
    idle.writeModel = templateRow("Name", "Visit");
    idle.executeWrite();
    ASSERT_TRUE(idle.lastError());
    EXPECT_TRUE(stored().isEmpty());
    idle.executeRead(); // no client: nothing happens

    FormBuilderInteractor interactor;
    interactor.setUp();
    PeloraFormTemplate row = templateRow("Name", "Visit");
    // A row without a primaryId is still stored, and writing the same row again is refused as a
    // duplicate title.
    row.primaryId.reset();
    interactor.writeModel = row;
    interactor.executeWrite();
    EXPECT_FALSE(interactor.lastError());
    interactor.executeWrite();
    ASSERT_TRUE(interactor.lastError());
    EXPECT_EQ(interactor.lastError()->code(), DatabaseError::Code::duplicateTitle);

    // Nothing asked, nothing refused.
    interactor.deleteModel.reset();
    interactor.executeDelete();
    EXPECT_FALSE(interactor.lastError());
    interactor.deleteModel = templateRow("Name", "Visit");
    interactor.executeDelete();
    EXPECT_FALSE(interactor.lastError());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FormBuilderInteractorTest, StoresANewOrderOfOneTemplate)
{
    store({templateRow("A", "Visit"), templateRow("B", "Visit"), templateRow("C", "Visit")});
    FormBuilderInteractor interactor;
    interactor.setUp();
    interactor.writeReorderedModel =
        QList<PeloraFormTemplate>{templateRow("C", "Visit"), templateRow("A", "Visit"), templateRow("B", "Visit")};
    // Rows are stored in the order of the list handed over, so the keys read back as C, A, B.
    interactor.executeWriteReordered();
    EXPECT_FALSE(interactor.lastError());
    EXPECT_EQ(storedKeys(),
              (QStringList{"PeloraTemplate_C_Visit", "PeloraTemplate_A_Visit", "PeloraTemplate_B_Visit"}));
}

TEST_F(FormBuilderInteractorTest, NothingIsForwardedOnceTheInteractorIsGone)
{
    store({templateRow("Name", "Visit")});
    auto interactor = std::make_shared<FormBuilderInteractor>();
    interactor->setUp();
    // The client and the subject are kept past the interactor. A read after the interactor is gone
    // leaves the subject without a value.
    const std::shared_ptr<FormBuilderDataClient> client = interactor->dataClient;
    const std::shared_ptr<RecordListSubject> forwarded = interactor->passSubject;
    interactor.reset();
    client->read();
    EXPECT_FALSE(forwarded->value());
}

} // namespace
