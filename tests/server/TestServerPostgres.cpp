// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/Accounts.h"
#include "server/Database.h"
#include "server/DatabaseError.h"
#include "server/Patients.h"
#include "server/Records.h"
#include "server/Secrets.h"
#include "tests/server/ApiClient.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestWave.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

using namespace server;

namespace {

QJsonObject patientBody(const QString& name)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("birthDate"), QStringLiteral("1970-01-01")},
            {QStringLiteral("gender"), QStringLiteral("FEMALE")}};
}

QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

/// Run as the server's own connections are, so that it ends none of the test's.
const QString endSessions = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                           "WHERE application_name = 'quelmar-server'");

} // namespace

/// What only PostgreSQL has: an engine of its own that may be away, refuse, or end a connection, and that runs
/// transactions side by side.
class TestServerPostgres : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void waysToTheDatabase_data();
    void waysToTheDatabase();
    void databasesOfAnyName();
    void takesThePasswordOfTheEnvironment();
    void refusals_data();
    void refusals();
    void neverTellsThePassword_data();
    void neverTellsThePassword();

    void textsCompareByTheirBytes();
    void valuesOfEveryKind();
    void bytesOfEveryKind();
    void quotedQuestionMarks();
    void preparesAStatementOnce();
    void staysSafeWhereCommitsAreNot();

    void transactionsSeeOneState();
    void conflictsAreRepeated();
    void repetitionsKeepOthersAway();
    void conflictsWithinATransactionAreNot();
    void anotherMayTakeTheSame();
    void deadlocksEnd();
    void locksAreNotWaitedForEndlessly();
    void errorsShowNoValues();

    void lostBetweenStatements();
    void lostWithinATransaction();
    void lostBetweenRequests();
    void stoppedAndStarted();
    void endedDuringUploads_data();
    void endedDuringUploads();

private:
    std::unique_ptr<Database> open();
    Practitioner practitioner(const QString& name);
    int count(const QString& table);
    QVariant value(const QString& statement, const QVariantList& values = {});
    /// A server on the database of the test, with a client that is logged in.
    bool serve();

    PostgresCluster* m_cluster = nullptr;
    QString m_address;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<ApiClient> m_client;
};

void TestServerPostgres::initTestCase()
{
    QVERIFY(Secrets::initialize());
    m_cluster = &PostgresCluster::instance();
}

void TestServerPostgres::init()
{
    QVERIFY(m_cluster->create(QStringLiteral("store")));
    m_address = m_cluster->address(QStringLiteral("store"));
    m_database = open();
    QVERIFY(m_database);
}

void TestServerPostgres::cleanup()
{
    m_client.reset();
    if (m_server)
        QCOMPARE(m_server->stop(SIGTERM), 0);
    m_server.reset();
    m_database.reset();
    QVERIFY(m_cluster->drop(QStringLiteral("store")));
}

std::unique_ptr<Database> TestServerPostgres::open()
{
    QString error;
    auto database = Database::open(m_address, error);
    if (!database)
        qWarning("%s", qPrintable(error));
    return database;
}

Practitioner TestServerPostgres::practitioner(const QString& name)
{
    Practitioner added;
    added.name = name;
    return Accounts(*m_database).add(added, QStringLiteral("secret")).value_or(Practitioner());
}

int TestServerPostgres::count(const QString& table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QVariant TestServerPostgres::value(const QString& statement, const QVariantList& values)
{
    Rows query = m_database->run(statement, values);
    return query.next() ? query.value(0) : QVariant();
}

bool TestServerPostgres::serve()
{
    m_server = std::make_unique<ServerProcess>();
    if (!ServerProcess::addPractitioner(m_address, QStringLiteral("anna"), QStringLiteral("secret")) ||
        !m_server->start(m_address))
        return false;
    m_client = std::make_unique<ApiClient>(m_server->url());
    return m_client->login(QStringLiteral("anna"), QStringLiteral("secret")).status == 200;
}

void TestServerPostgres::waysToTheDatabase_data()
{
    QTest::addColumn<QString>("host");
    const QString folder = QString::fromLatin1(QUrl::toPercentEncoding(m_cluster->folder()));
    QTest::newRow("address") << "127.0.0.1";
    QTest::newRow("name") << "localhost";
    QTest::newRow("folder of a socket") << folder;
    // The engine listens on the second one alone.
    QTest::newRow("several hosts") << "127.0.0.9,127.0.0.1";
}

void TestServerPostgres::waysToTheDatabase()
{
    QFETCH(QString, host);
    m_address.replace(QLatin1String("127.0.0.1"), host);
    const std::unique_ptr<Database> other = open();
    QVERIFY(other);
    other->run(QStringLiteral("CREATE TABLE seen (x INTEGER)"));
    QVERIFY(m_database->tables().contains(QStringLiteral("seen")));
}

void TestServerPostgres::databasesOfAnyName()
{
    const QString name = QStringLiteral("Ärzte/50% @ d'Or?");
    QVERIFY(m_cluster->create(name));
    QString error;
    {
        const std::unique_ptr<Database> other = Database::open(m_cluster->address(name), error);
        QVERIFY2(other, qPrintable(error));
        Rows query = other->run(QStringLiteral("SELECT current_database()"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), name);
    }
    QVERIFY(m_cluster->drop(name));
}

void TestServerPostgres::takesThePasswordOfTheEnvironment()
{
    m_address.replace(QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(PostgresCluster::password())),
                      QString());
    QVERIFY(m_address.contains(QLatin1String("//quelmar@")));
    QString error;
    QVERIFY(!Database::open(m_address, error));
    QVERIFY2(error.contains(QLatin1String("password")), qPrintable(error));
    qputenv("PGPASSWORD", PostgresCluster::password().toUtf8());
    const std::unique_ptr<Database> opened = open();
    qunsetenv("PGPASSWORD");
    QVERIFY(opened);
}

void TestServerPostgres::refusals_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("administration");
    QTest::addColumn<QString>("reason");
    const QString good = m_cluster->address(QStringLiteral("store"));
    QTest::newRow("wrong password") << QString(good).replace(QLatin1String("quelmar:p"), QLatin1String("quelmar:q"))
                                    << QString() << "password authentication failed";
    QTest::newRow("no such user") << QString(good).replace(QLatin1String("//quelmar:"), QLatin1String("//nobody:"))
                                  << QString() << "password authentication failed";
    QTest::newRow("no such database") << m_cluster->address(QStringLiteral("none")) << QString() << "does not exist";
    QTest::newRow("nothing listens") << QStringLiteral("postgresql://quelmar:x@127.0.0.1:1/store") << QString()
                                     << "Connection refused";
    QTest::newRow("encoding") << m_cluster->address(QStringLiteral("other"))
                              << "CREATE DATABASE other OWNER quelmar TEMPLATE template0 ENCODING 'LATIN1' "
                                 "LOCALE_PROVIDER libc LOCALE 'C'"
                              << "UTF8";
    QTest::newRow("no right to make tables") << m_cluster->address(QStringLiteral("other")) << "CREATE DATABASE other"
                                             << "permission denied";
}

void TestServerPostgres::refusals()
{
    QFETCH(QString, address);
    QFETCH(QString, administration);
    QFETCH(QString, reason);
    if (!administration.isEmpty())
        QVERIFY(m_cluster->administer(administration));
    const auto outcome = ServerProcess::run(
        {QStringLiteral("--database"), address, QStringLiteral("practitioner"), QStringLiteral("list")});
    if (!administration.isEmpty())
        QVERIFY(m_cluster->drop(QStringLiteral("other")));
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(outcome.errors.startsWith("quelmar-server: cannot use the database postgresql://"));
    QVERIFY2(outcome.errors.contains(reason.toUtf8()), outcome.errors.constData());
    QCOMPARE(outcome.errors.count('\n'), 1);
    QVERIFY(!outcome.errors.contains("%40ss"));
    QVERIFY(!outcome.errors.contains("@ss"));
}

void TestServerPostgres::neverTellsThePassword_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    const QString option = QStringLiteral("--database");
    const QString list = QStringLiteral("list");
    const QString command = QStringLiteral("practitioner");
    const auto row = [](const char* name, const QStringList& arguments, int code) {
        QTest::newRow(name) << arguments << code;
    };
    row("nothing listens", {option, QStringLiteral("postgresql://u:hush@127.0.0.1:1/n"), command, list}, 1);
    row("no such host", {option, QStringLiteral("postgresql://u:hush@no.such.host.invalid/n"), command, list}, 1);
    row("no name", {option, QStringLiteral("postgresql://u:hush@h"), command, list}, 2);
    row("no port", {option, QStringLiteral("postgresql://u:hush@h:x/n"), command, list}, 2);
    row("slash in the password", {option, QStringLiteral("postgresql://u:a/hush@h/n"), command, list}, 2);
    row("other engine", {option, QStringLiteral("mysql://u:hush@h/n"), command, list}, 2);
    row("without the option", {QStringLiteral("postgresql://u:hush@h/n"), command, list}, 2);
    row("as an option", {QStringLiteral("--postgresql://u:hush@h/n")}, 2);
    row("as another option's value", {QStringLiteral("--listen"), QStringLiteral("postgresql://u:hush@h/n")}, 2);
    row("as hours", {QStringLiteral("--session-hours"), QStringLiteral("postgresql://u:hush@h/n")}, 2);
}

void TestServerPostgres::neverTellsThePassword()
{
    QFETCH(QStringList, arguments);
    const auto outcome = ServerProcess::run(arguments);
    QTEST(outcome.exitCode, "exitCode");
    QCOMPARE(outcome.output, QByteArray());
    QVERIFY(!outcome.errors.isEmpty());
    QVERIFY2(!outcome.errors.contains("hush"), outcome.errors.constData());
}

void TestServerPostgres::textsCompareByTheirBytes()
{
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = 'public' "
                                  "AND data_type = 'text' AND collation_name IS DISTINCT FROM 'C'")),
             QVariant(qlonglong(0)));
    QVERIFY(
        value(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE collation_name = 'C'")).toInt() >
        20);
    // So that the above is worth something: without it the order would be another one.
    QCOMPARE(value(QStringLiteral("SELECT 'a' < 'B'")).toBool(), true);
    for (const char* name : {"b", "A", "a", "B", "-"})
        practitioner(QString::fromLatin1(name));
    QStringList names;
    for (const Practitioner& each : Accounts(*m_database).all())
        names.append(each.name);
    QCOMPARE(names.join(QString()), QStringLiteral("-ABab"));
}

void TestServerPostgres::valuesOfEveryKind()
{
    m_database->run(m_database->migrated(
        QStringLiteral("CREATE TABLE kinds (t TEXT, i INTEGER, b INTEGER, r REAL, n TEXT, e TEXT NOT NULL)")));
    const QString text = QStringLiteral("it's \\ \"quoted\" $1 %s \n\t ё 😀");
    m_database->run(QStringLiteral("INSERT INTO kinds (t, i, b, r, n, e) VALUES (?, ?, ?, ?, ?, ?)"),
                    {text, -42, true, 0.1, QVariant(), QString()});
    Rows query =
        m_database->run(QStringLiteral("SELECT t, i, b, r, n, e FROM kinds WHERE b = ? AND r = ?"), {true, 0.1});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), text);
    QCOMPARE(query.value(1).toInt(), -42);
    QCOMPARE(query.value(2).toInt(), 1);
    QCOMPARE(query.value(3).toDouble(), 0.1);
    QVERIFY(query.isNull(4));
    QVERIFY(!query.isNull(5));
    QCOMPARE(query.value(5).toString(), QString());
}

void TestServerPostgres::bytesOfEveryKind()
{
    QByteArray bytes;
    for (int i = 0; i < 66194; ++i)
        bytes.append(char(i * 7 + i / 256));
    const QString owner = practitioner(QStringLiteral("anna")).id;
    Patient patient;
    patient.name = QStringLiteral("A");
    const QString id = Patients(*m_database, owner).add(patient).id;
    Records records(*m_database, owner);
    for (const QByteArray& wave : {bytes, QByteArray(""), QByteArray("\\x41"), QByteArray("'; --")}) {
        const auto record = records.add(id, wave, QString(), QDateTime::currentDateTimeUtc());
        QVERIFY(record);
        QCOMPARE(*records.wave(id, record->id), wave);
        QCOMPARE(value(QStringLiteral("SELECT LENGTH(wave) FROM records WHERE id = ?"), {record->id}).toInt(),
                 wave.size());
    }
}

void TestServerPostgres::quotedQuestionMarks()
{
    QCOMPARE(value(QStringLiteral("SELECT 'it''s ?' || ? || '?' AS \"a?\""), {QStringLiteral("-")}).toString(),
             QStringLiteral("it's ?-?"));
}

void TestServerPostgres::preparesAStatementOnce()
{
    const QString prepared = QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements");
    const int before = value(prepared).toInt();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(value(QStringLiteral("SELECT CAST(? AS INTEGER) + 1"), {i}).toInt(), i + 1);
    QCOMPARE(value(prepared).toInt(), before + 1);
    for (int i = 0; i < 500; ++i)
        QCOMPARE(value(QStringLiteral("SELECT CAST(? AS INTEGER) + %1").arg(i), {i}).toInt(), 2 * i);
    QVERIFY(value(prepared).toInt() <= 200);
}

void TestServerPostgres::staysSafeWhereCommitsAreNot()
{
    const QString show = QStringLiteral("SHOW synchronous_commit");
    for (const auto& setting : {qMakePair(QStringLiteral("off"), QStringLiteral("on")),
                                qMakePair(QStringLiteral("remote_apply"), QStringLiteral("remote_apply"))}) {
        QVERIFY(
            m_cluster->administer(QStringLiteral("ALTER DATABASE store SET synchronous_commit = ") + setting.first));
        m_database = open();
        QVERIFY(m_database);
        QCOMPARE(value(show).toString(), setting.second);
    }
}

void TestServerPostgres::transactionsSeeOneState()
{
    Database::Transaction transaction(*m_database);
    QCOMPARE(count(QStringLiteral("practitioners")), 0);
    std::thread([this] { practitioner(QStringLiteral("anna")); }).join();
    QCOMPARE(count(QStringLiteral("practitioners")), 0);
}

void TestServerPostgres::conflictsAreRepeated()
{
    m_database->run(QStringLiteral("CREATE TABLE numbers (n INTEGER)"));
    // Each adds one more than it has counted: without a repetition both would add the same.
    const auto addNext = [this] {
        Database::Transaction transaction(*m_database);
        const int next = count(QStringLiteral("numbers")) + 1;
        m_database->run(QStringLiteral("INSERT INTO numbers (n) VALUES (?)"), {next});
        transaction.commit();
        return next;
    };
    int rounds = 0;
    const int last = m_database->attempt([&] {
        Database::Transaction transaction(*m_database);
        const int next = count(QStringLiteral("numbers")) + 1;
        if (++rounds == 1)
            std::thread([&] { m_database->attempt(addNext); }).join();
        m_database->run(QStringLiteral("INSERT INTO numbers (n) VALUES (?)"), {next});
        transaction.commit();
        return next;
    });
    QCOMPARE(rounds, 2);
    QCOMPARE(last, 2);
    QCOMPARE(count(QStringLiteral("numbers")), 2);

    std::vector<std::thread> running;
    for (int t = 0; t < 4; ++t) {
        running.emplace_back([&] {
            for (int i = 0; i < 5; ++i)
                m_database->attempt(addNext);
        });
    }
    for (std::thread& thread : running)
        thread.join();
    QCOMPARE(count(QStringLiteral("numbers")), 22);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT n) FROM numbers")).toInt(), 22);
    QCOMPARE(value(QStringLiteral("SELECT MAX(n) FROM numbers")).toInt(), 22);
}

void TestServerPostgres::repetitionsKeepOthersAway()
{
    m_database->run(QStringLiteral("CREATE TABLE numbers (n INTEGER)"));
    const auto write = [this] {
        Database::Transaction transaction(*m_database);
        m_database->run(QStringLiteral("INSERT INTO numbers (n) VALUES (?)"), {1});
        transaction.commit();
    };
    std::atomic<bool> waited{false};
    std::thread other;
    int rounds = 0;
    m_database->attempt([&] {
        Database::Transaction transaction(*m_database);
        if (++rounds == 1)
            throw DatabaseError(QStringLiteral("conflict"), DatabaseError::Kind::Conflict);
        other = std::thread([&] {
            m_database->run(QStringLiteral("SET lock_timeout = '50ms'"));
            try {
                write();
            } catch (const DatabaseError& error) {
                waited = error.kind() == DatabaseError::Kind::Busy;
            }
            // Reading needs no turn.
            count(QStringLiteral("numbers"));
        });
        other.join();
        transaction.commit();
    });
    QCOMPARE(rounds, 2);
    QVERIFY(waited);
    QCOMPARE(count(QStringLiteral("numbers")), 0);

    // Others are not kept away by a first attempt, nor by what follows.
    Database::Transaction transaction(*m_database);
    m_database->run(QStringLiteral("SELECT 1"));
    std::thread(write).join();
    transaction.commit();
    QCOMPARE(count(QStringLiteral("numbers")), 1);
}

void TestServerPostgres::conflictsWithinATransactionAreNot()
{
    int rounds = 0;
    Database::Transaction transaction(*m_database);
    try {
        m_database->attempt([&rounds]() -> int {
            ++rounds;
            throw DatabaseError(QStringLiteral("conflict"), DatabaseError::Kind::Conflict);
        });
        QFAIL("nothing was thrown");
    } catch (const DatabaseError& error) {
        QCOMPARE(error.kind(), DatabaseError::Kind::Conflict);
    }
    QCOMPARE(rounds, 1);
}

void TestServerPostgres::anotherMayTakeTheSame()
{
    m_database->run(QStringLiteral("CREATE TABLE places (place INTEGER PRIMARY KEY)"));
    int rounds = 0;
    const bool taken = m_database->attempt([&] {
        ++rounds;
        if (value(QStringLiteral("SELECT COUNT(*) FROM places WHERE place = ?"), {1}).toInt() > 0)
            return true;
        std::thread([this] { m_database->run(QStringLiteral("INSERT INTO places VALUES (1)")); }).join();
        m_database->run(QStringLiteral("INSERT INTO places (place) VALUES (?)"), {1});
        return false;
    });
    QVERIFY(taken);
    QCOMPARE(rounds, 2);
}

void TestServerPostgres::deadlocksEnd()
{
    m_database->run(QStringLiteral("CREATE TABLE pair (id INTEGER PRIMARY KEY, n INTEGER)"));
    m_database->run(QStringLiteral("INSERT INTO pair VALUES (1, 0), (2, 0)"));
    std::atomic<int> holding{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> running;
    for (int t = 0; t < 2; ++t) {
        running.emplace_back([&, t] {
            try {
                m_database->attempt([&] {
                    const QString raise = QStringLiteral("UPDATE pair SET n = n + 1 WHERE id = ?");
                    Database::Transaction transaction(*m_database);
                    m_database->run(raise, {1 + t});
                    ++holding;
                    while (holding < 2)
                        std::this_thread::yield();
                    m_database->run(raise, {2 - t});
                    transaction.commit();
                });
            } catch (const DatabaseError& error) {
                qWarning("%s", error.what());
                ++failed;
            }
        });
    }
    for (std::thread& thread : running)
        thread.join();
    QCOMPARE(failed.load(), 0);
    QVERIFY(holding > 2);
    QCOMPARE(value(QStringLiteral("SELECT SUM(n) FROM pair")).toInt(), 4);
}

void TestServerPostgres::locksAreNotWaitedForEndlessly()
{
    m_database->run(QStringLiteral("SET lock_timeout = '50ms'"));
    const std::unique_ptr<Database> other = open();
    Database::Transaction transaction(*other);
    other->run(QStringLiteral("LOCK TABLE patients"));
    try {
        count(QStringLiteral("patients"));
        QFAIL("nothing was thrown");
    } catch (const DatabaseError& error) {
        QCOMPARE(error.kind(), DatabaseError::Kind::Busy);
    }
}

void TestServerPostgres::errorsShowNoValues()
{
    practitioner(QStringLiteral("Zaphod"));
    const QVector<QPair<QString, QVariantList>> failing{
        {QStringLiteral("INSERT INTO practitioners (id, name, full_name, password_hash, language, country, created_at) "
                        "VALUES ('x', ?, '', '', '', '', '')"),
         {QStringLiteral("Zaphod")}},
        {QStringLiteral("SELECT id FROM practitioners WHERE name = ?"), {QStringLiteral("Zaphod"), QString()}},
        {QStringLiteral("SELECT none FROM practitioners WHERE name = ?"), {QStringLiteral("Zaphod")}},
        {QStringLiteral("SELECT CAST(? AS INTEGER)"), {QStringLiteral("Zaphod")}}};
    for (const auto& statement : failing) {
        // The engine has been set up as docs/deployment.md says, and logs the value in the last case alone.
        QVERIFY(!m_cluster->log().contains("Zaphod"));
        try {
            m_database->run(statement.first, statement.second);
            QFAIL("nothing was thrown");
        } catch (const DatabaseError& error) {
            QVERIFY2(!error.text().isEmpty() && !error.text().contains(QLatin1String("Zaphod")),
                     qPrintable(error.text()));
            QVERIFY2(!error.text().contains(QLatin1Char('\n')), qPrintable(error.text()));
        }
    }
    QVERIFY(m_cluster->log().contains("duplicate key"));
}

void TestServerPostgres::lostBetweenStatements()
{
    practitioner(QStringLiteral("anna"));
    QVERIFY(m_cluster->administer(endSessions));
    QCOMPARE(count(QStringLiteral("practitioners")), 1);
    QCOMPARE(value(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("15s"));

    QVERIFY(m_cluster->administer(endSessions));
    {
        Database::Transaction transaction(*m_database);
        m_database->run(QStringLiteral("DELETE FROM practitioners"));
        transaction.commit();
    }
    QCOMPARE(count(QStringLiteral("practitioners")), 0);

    // Whether such a statement was carried out cannot be known, so that it is not sent again.
    QVERIFY(m_cluster->administer(endSessions));
    try {
        m_database->run(QStringLiteral("DELETE FROM practitioners"));
        QFAIL("nothing was thrown");
    } catch (const DatabaseError& error) {
        QCOMPARE(error.kind(), DatabaseError::Kind::Lost);
    }
    m_database->run(QStringLiteral("DELETE FROM practitioners"));
}

void TestServerPostgres::lostWithinATransaction()
{
    m_database->run(QStringLiteral("CREATE TABLE numbers (n INTEGER)"));
    const QString insert = QStringLiteral("INSERT INTO numbers VALUES (1)");
    {
        Database::Transaction transaction(*m_database);
        m_database->run(insert);
        QVERIFY(m_cluster->administer(endSessions));
        // Neither of these may go to a new connection, where it would stand alone.
        for (int i = 0; i < 2; ++i) {
            QVERIFY_EXCEPTION_THROWN(m_database->run(insert), DatabaseError);
            QVERIFY_EXCEPTION_THROWN(count(QStringLiteral("numbers")), DatabaseError);
        }
        QVERIFY_EXCEPTION_THROWN(transaction.commit(), DatabaseError);
    }
    QCOMPARE(count(QStringLiteral("numbers")), 0);
    {
        Database::Transaction transaction(*m_database);
        m_database->run(insert);
        QVERIFY(m_cluster->administer(endSessions));
        QVERIFY_EXCEPTION_THROWN(transaction.commit(), DatabaseError);
    }
    QCOMPARE(count(QStringLiteral("numbers")), 0);
    {
        Database::Transaction transaction(*m_database);
        m_database->run(insert);
        transaction.commit();
    }
    QCOMPARE(count(QStringLiteral("numbers")), 1);
}

void TestServerPostgres::lostBetweenRequests()
{
    QVERIFY(serve());
    const QString patient =
        textOf(m_client->post(QStringLiteral("/patient"), patientBody(QStringLiteral("A"))).object(), "id");
    // Several threads of the server come to have a connection.
    std::vector<std::thread> running;
    for (int t = 0; t < 8; ++t) {
        running.emplace_back([this] {
            ApiClient client(m_server->url());
            client.token = m_client->token;
            for (int i = 0; i < 10; ++i)
                client.get(QStringLiteral("/patient"));
        });
    }
    for (std::thread& thread : running)
        thread.join();
    for (int round = 0; round < 3; ++round) {
        QVERIFY(round == 0 ? m_cluster->administer(endSessions) : m_cluster->restart());
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(m_client->get(QStringLiteral("/record/") + patient).status, 200);
            QCOMPARE(m_client->post(QStringLiteral("/patient"), patientBody(QStringLiteral("B"))).status, 200);
        }
        QCOMPARE(m_client->upload(patient, testWave(440)).status, 200);
        QCOMPARE(m_client->login(QStringLiteral("anna"), QStringLiteral("secret")).status, 200);
    }
    QCOMPARE(m_server->errors(), QByteArray());
}

void TestServerPostgres::stoppedAndStarted()
{
    QVERIFY(serve());
    const QString patient =
        textOf(m_client->post(QStringLiteral("/patient"), patientBody(QStringLiteral("Zaphod"))).object(), "id");
    QVERIFY(m_cluster->stop());
    const ApiClient::Answer english = m_client->get(QStringLiteral("/patient"));
    const ApiClient::Answer upload = m_client->upload(patient, testWave(440));
    ApiClient newcomer(m_server->url());
    newcomer.language = "ru-RU";
    const ApiClient::Answer russian = newcomer.login(QStringLiteral("anna"), QStringLiteral("secret"));
    QVERIFY(m_cluster->start());
    QVERIFY(english.failed(503));
    QVERIFY(upload.failed(503));
    QVERIFY(russian.failed(503));
    QVERIFY(english.message() != russian.message());
    QVERIFY(!english.body.contains("127.0.0.1"));
    QCOMPARE(m_client->get(QStringLiteral("/record/") + patient).array().size(), 0);
    QCOMPARE(m_client->upload(patient, testWave(440)).status, 200);
    const QByteArray errors = m_server->errors();
    QVERIFY2(errors.contains("refused"), errors.constData());
    for (const char* secret : {"Zaphod", "anna", "@ss", "%40ss"})
        QVERIFY2(!errors.contains(secret), errors.constData());
}

void TestServerPostgres::endedDuringUploads_data()
{
    QTest::addColumn<bool>("abruptly");
    QTest::newRow("restart") << false;
    QTest::newRow("kill") << true;
}

void TestServerPostgres::endedDuringUploads()
{
    QFETCH(bool, abruptly);
    QVERIFY(serve());
    const QString patient =
        textOf(m_client->post(QStringLiteral("/patient"), patientBody(QStringLiteral("A"))).object(), "id");
    constexpr int threads = 4;
    const QByteArray wave = testWave(440);
    std::atomic<bool> stopping{false};
    std::atomic<int> strange{0};
    std::atomic<int> refused{0};
    std::vector<QStringList> acknowledged(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            ApiClient client(m_server->url());
            client.token = m_client->token;
            while (!stopping) {
                const ApiClient::Answer answer = client.upload(patient, wave);
                if (answer.status == 200)
                    acknowledged[size_t(t)].append(textOf(answer.object(), "id"));
                else if (answer.failed(503))
                    ++refused;
                else
                    ++strange;
            }
        });
    }
    bool commanded = true;
    for (int round = 0; round < 4; ++round) {
        QTest::qWait(150);
        commanded = commanded && (abruptly ? m_cluster->kill() && m_cluster->start() : m_cluster->restart());
    }
    stopping = true;
    for (std::thread& thread : running)
        thread.join();
    QVERIFY(commanded);
    QCOMPARE(strange.load(), 0);
    QVERIFY(refused > 0);

    QSet<QString> stored;
    Rows query = m_database->run(QStringLiteral("SELECT id, wave FROM records"));
    while (query.next()) {
        stored.insert(query.value(0).toString());
        QCOMPARE(query.value(1).toByteArray(), wave);
    }
    int total = 0;
    for (const QStringList& ids : acknowledged) {
        total += ids.size();
        for (const QString& id : ids)
            QVERIFY(stored.contains(id));
    }
    QVERIFY(total > 0);
    // One that was stored without an answer is possible, for each request that met with the end.
    QVERIFY(stored.size() <= total + refused);
    QCOMPARE(value(QStringLiteral("SELECT last_record_at = (SELECT MAX(recorded_at) FROM records) FROM patients")),
             QVariant(true));
}

QTEST_GUILESS_MAIN(TestServerPostgres)

#include "TestServerPostgres.moc"
