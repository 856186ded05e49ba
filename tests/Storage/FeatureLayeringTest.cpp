// A small feature built on the seven layering protocols over the real
// database, to pin the wiring order, the synchronous read chain and that
// writes publish nothing.
#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "InteractorProtocol.h"
#include "LocalStoreProtocol.h"
#include "RealmDBHandler.h"
#include "Stamp.h"
#include "TempRoot.h"
#include "ViewModelProtocol.h"
#include "Viewable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>

namespace {

// fetch and save take the database as a default argument, which is evaluated anew at each call. A
// null database gives no value on fetch and noDatabase on save, so both return before touching it.
class NotesLocalStore : public LocalStoreProtocol {
public:
    std::optional<Stamp> fetch(const QString &name,
                               std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const
    {
        if (!database)
            return std::nullopt;
        return database->object<Stamp>(name);
    }
    std::optional<DatabaseError> save(const Stamp &stamp,
                                      std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const
    {
        if (!database)
            return DatabaseError::noDatabase();
        // A stamp without a name is refused before any transaction opens, with the saveError and
        // reason that the data client test checks word for word.
        if (!stamp.stampName)
            return DatabaseError::saveError(QStringLiteral("a stamp needs a name"));
        // A failed transaction is wrapped as writeFailed; success returns no value, which is what
        // ASSERT_FALSE on save expects.
        if (auto error = database->write([&](WriteTransaction &t) { t.add(stamp); }))
            return DatabaseError::writeFailed(*error);
        return std::nullopt;
    }
};

// The bottom of the chain: the caller sets stampToFetch or writeModel first, and setUp must run
// before read or write for anything to happen, since both check localStore and read checks
// passSubject.
class NotesDataClient : public DataClientProtocol<NotesLocalStore> {
public:
    std::shared_ptr<RecordSubject> passSubject;
    std::optional<QString> stampToFetch;
    std::optional<Stamp> writeModel;

    void setUp() override
    {
        localStore = std::make_shared<NotesLocalStore>();
        passSubject = std::make_shared<RecordSubject>();
    }
    void read() override
    {
        // Without a key, read sends nothing at all, not even an empty value.
        if (!stampToFetch)
            return;
        const std::optional<Stamp> found = localStore ? localStore->fetch(*stampToFetch) : std::nullopt;
        // A hit and a miss are both sent; a miss sends an empty optional, which the second test
        // shows reaching this subject but not the view model.
        if (passSubject)
            passSubject->send(found ? std::optional<CodableRecord>(CodableRecord(*found)) : std::nullopt);
    }
    void write() override
    {
        // write sends nothing on passSubject; its outcome goes only to keepError, which the tests
        // show kept as lastError after a refused save and gone after a later save that succeeds.
        if (writeModel && localStore)
            keepError("Saving the stamp", localStore->save(*writeModel));
    }
};

// setUp makes its own subject and the data client before addObserver, so forwarding links both.
// executeRead and executeWrite copy the key or model down and then call the data client, so the
// whole read runs inside executeRead.
class NotesInteractor : public InteractorProtocol<NotesDataClient> {
public:
    std::optional<Cancellable> cancellable;
    std::shared_ptr<RecordSubject> passSubject;
    std::optional<QString> stampToFetch;
    std::optional<Stamp> writeModel;

    void setUp() override
    {
        passSubject = std::make_shared<RecordSubject>();
        dataClient = std::make_shared<NotesDataClient>();
        dataClient->setUp();
        addObserver();
    }
    void executeRead() override
    {
        if (!dataClient)
            return;
        dataClient->stampToFetch = stampToFetch;
        dataClient->read();
    }
    void executeWrite() override
    {
        if (!dataClient)
            return;
        dataClient->writeModel = writeModel;
        dataClient->write();
    }
    void addObserver() override
    {
        // Per the tests, with no data client this leaves cancellable empty, empty values are not
        // passed on, and once the interactor is destroyed the data client's subject has no
        // subscriber left.
        forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr, &NotesInteractor::passSubject);
    }
};

class NotesScreen;

// execute builds and sets up the interactor, then subscribes. deliveries counts every value the
// sink receives, empty ones included, while rows change only for a value holding a Stamp.
class NotesViewModel : public ViewModelProtocol<NotesInteractor, NotesScreen> {
public:
    using ViewModelProtocol::ViewModelProtocol;
    std::optional<Cancellable> cancellable;
    std::optional<QString> stampToFetch;
    std::optional<Stamp> writeModel;
    QStringList rows;
    int deliveries = 0;

    void execute() override
    {
        interactor = std::make_shared<NotesInteractor>();
        interactor->setUp();
        addObserver();
    }
    void executeRead() override
    {
        if (!interactor)
            return;
        interactor->stampToFetch = stampToFetch;
        interactor->executeRead();
    }
    void executeWrite() override
    {
        if (!interactor)
            return;
        interactor->writeModel = writeModel;
        interactor->executeWrite();
    }
    void addObserver() override
    {
        if (!interactor || !interactor->passSubject) {
            cancellable.reset();
            return;
        }
        // The lambda captures this, so the subscription handle is kept in the model's own member.
        cancellable = interactor->passSubject->sink([this](const std::optional<CodableRecord> &value) {
            ++deliveries;
            if (!value)
                return;
            // as<Stamp> gives null for a record of another type, and rows then keep their old
            // contents; a missing name field becomes an empty string.
            if (const Stamp *stamp = value->as<Stamp>())
                rows = {stamp->stampName.value_or(QString()), stamp->stampedByName.value_or(QString())};
        });
    }
};

// setUpViewModel wires everything in order: model, key, execute (interactor, data client,
// subscriptions), then the first read.
class NotesScreen : public QObject, public Viewable {
public:
    std::optional<QString> stampName;
    void setUpViewModel() override
    {
        // The model gets this screen as its view; the first test checks model.view against it.
        auto model = std::make_shared<NotesViewModel>(this);
        viewModel = model;
        model->stampToFetch = stampName;
        model->execute();
        model->executeRead();
    }
    // The cast is unchecked and valid only after setUpViewModel has stored a NotesViewModel.
    NotesViewModel &model() { return static_cast<NotesViewModel &>(*viewModel); }
};

Stamp stamp(const QString &name, const QString &by)
{
    Stamp s;
    s.stampName = name;
    s.stampedByName = by;
    return s;
}

class FeatureLayeringTest : public ::testing::Test {
protected:
    // Closing the thread's connections after each test keeps one test's connection from carrying
    // into the next.
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }
    TempRoot root;
};

TEST_F(FeatureLayeringTest, TheWholeReadChainHasRunWhenExecuteReadReturns)
{
    ASSERT_FALSE(NotesLocalStore().save(stamp("Paid", "Ann")));
    NotesScreen screen;
    screen.stampName = QStringLiteral("Paid");
    screen.setUpViewModel();
    // The initial "no value" reached the view model once, during its subscription.
    EXPECT_EQ(screen.model().deliveries, 2);
    EXPECT_EQ(screen.model().rows, (QStringList{"Paid", "Ann"}));
    EXPECT_EQ(screen.model().view, &screen);
    // The data client's subject still holds the last value it sent after setUpViewModel returns.
    EXPECT_EQ(screen.model().interactor->dataClient->passSubject->value()->as<Stamp>()->stampedByName,
              QStringLiteral("Ann"));
}

TEST_F(FeatureLayeringTest, NoValueNeverTravelsUpAndTheScreenKeepsItsRows)
{
    ASSERT_FALSE(NotesLocalStore().save(stamp("Paid", "Ann")));
    NotesScreen screen;
    screen.stampName = QStringLiteral("Paid");
    screen.setUpViewModel();
    NotesViewModel &model = screen.model();
    // Both misses below must leave this count unchanged.
    const int before = model.deliveries;

    model.stampToFetch = QStringLiteral("Unknown");
    model.executeRead();
    // The miss does reach the data client's subject, replacing the stamp with an empty value.
    EXPECT_FALSE(model.interactor->dataClient->passSubject->value().has_value());
    EXPECT_EQ(model.deliveries, before);
    EXPECT_EQ(model.rows, (QStringList{"Paid", "Ann"}));

    // With the database unavailable the read sends "no value", which stops at the interactor.
    QDir(root.applicationSupport()).removeRecursively();
    // A plain file where the application support directory was makes the database unavailable, and
    // closing the connections makes the next read open it anew.
    QFile blocker(root.applicationSupport());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ObjectDatabase::closeThreadConnections();
    model.stampToFetch = QStringLiteral("Paid");
    model.executeRead();
    EXPECT_FALSE(model.interactor->dataClient->passSubject->value().has_value());
    EXPECT_EQ(model.deliveries, before);
    EXPECT_EQ(model.rows, (QStringList{"Paid", "Ann"}));
}

TEST_F(FeatureLayeringTest, WritesPublishNothingAndAReadAfterwardsShowsThem)
{
    NotesScreen screen;
    screen.stampName = QStringLiteral("Paid");
    screen.setUpViewModel();
    NotesViewModel &model = screen.model();
    int clientSends = 0;
    Cancellable watch = model.interactor->dataClient->passSubject->sink([&](const auto &) { ++clientSends; });
    const int before = model.deliveries;

    model.writeModel = stamp("Paid", "Bob");
    model.executeWrite();
    EXPECT_EQ(clientSends, 1); // only the replay of the subscription above
    EXPECT_EQ(model.deliveries, before);
    // The setup read of "Paid" found nothing, since no stamp was stored yet, and its miss was not
    // passed up.
    EXPECT_TRUE(model.rows.isEmpty());
    EXPECT_FALSE(model.interactor->dataClient->lastError());

    // This reuses the key "Paid" set by setUpViewModel and now finds Bob's stamp.
    model.executeRead();
    EXPECT_EQ(model.rows, (QStringList{"Paid", "Bob"}));
}

TEST_F(FeatureLayeringTest, ADataClientReportsAndKeepsTheErrorItDrops)
{
    NotesInteractor interactor;
    interactor.setUp();
    // A default Stamp has no name, so save refuses it before writing.
    interactor.writeModel = Stamp();
    interactor.executeWrite();
    ASSERT_TRUE(interactor.dataClient->lastError());
    EXPECT_EQ(interactor.dataClient->lastError()->code(), DatabaseError::Code::saveError);
    EXPECT_EQ(interactor.dataClient->lastError()->reason(), QStringLiteral("a stamp needs a name"));

    interactor.writeModel = stamp("Ok", "Ann");
    interactor.executeWrite();
    EXPECT_FALSE(interactor.dataClient->lastError());
}

TEST_F(FeatureLayeringTest, AnInteractorNotSetUpOrAlreadyGoneDoesNothing)
{
    // This interactor never ran setUp, so dataClient is null and every call returns at its guard.
    NotesInteractor idle;
    idle.stampToFetch = QStringLiteral("Paid");
    idle.executeRead();
    idle.executeWrite();
    idle.addObserver();
    EXPECT_FALSE(idle.cancellable.has_value());

    // Values the data client still sends after its interactor is gone go nowhere.
    std::shared_ptr<NotesDataClient> client;
    std::shared_ptr<RecordSubject> interactorSubject;
    {
        // Leaving the block destroys the interactor while client and interactorSubject keep the
        // data client and the subject alive.
        auto interactor = std::make_shared<NotesInteractor>();
        interactor->setUp();
        client = interactor->dataClient;
        interactorSubject = interactor->passSubject;
    }
    // No subscriber left shows the forwarding subscription ended with the interactor.
    EXPECT_EQ(client->passSubject->subscriberCount(), 0u);
    client->passSubject->send(CodableRecord(stamp("Late", "x")));
    EXPECT_FALSE(interactorSubject->value().has_value());
}

} // namespace
