// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/Options.h"

#include "server/DatabaseAddress.h"
#include "server/DemoLoad.h"
#include "server/IpAddress.h"

#include <QCommandLineParser>
#include <QStandardPaths>

namespace server {

namespace {

constexpr int maxSessionHours = 24 * 366;
constexpr int maxSimulateSeconds = 3600;
constexpr int maxLoginAttempts = 100000;
constexpr int maxLoginWindow = 24 * 3600;

/// What was typed may hold the password of a database in any place.
Options refusal(const QString& text)
{
    Options options;
    options.action = Options::Action::Refuse;
    options.text = DatabaseAddress::masked(text);
    return options;
}

/// "HOST:PORT", with brackets around the colons of an IPv6 address.
bool readAddress(const QString& text, QString& host, int& port)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 1)
        return false;
    QString name = text.left(colon);
    const bool bracketed = name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'));
    if (bracketed)
        name = name.mid(1, name.size() - 2);
    bool sound = false;
    const int number = text.midRef(colon + 1).toInt(&sound);
    if (!sound || number < 0 || number > 65535 || name.isEmpty() || name.contains(QLatin1Char(':')) != bracketed)
        return false;
    host = name;
    port = number;
    return true;
}

/// "--demo" and "--demo N" as the parser takes them, which knows no option that may or may not have a value.
QStringList withDemo(const QStringList& arguments)
{
    const QString demo = QStringLiteral("--demo");
    QStringList result;
    bool options = true;
    for (int i = 0; i < arguments.size(); ++i) {
        options = options && arguments.at(i) != QLatin1String("--");
        if (!options || arguments.at(i) != demo) {
            result.append(arguments.at(i));
            continue;
        }
        const QString next = arguments.value(i + 1);
        const bool number = !next.isEmpty() && next.at(0).isDigit();
        result.append(demo + QLatin1Char('=') + (number ? next : QString()));
        i += number ? 1 : 0;
    }
    return result;
}

/// An SQLite file is named by its path from here on.
bool readDatabase(const QString& text, QString& database)
{
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(text);
    if (!address)
        return false;
    database = address->engine == DatabaseAddress::Engine::Sqlite ? address->path : text;
    return true;
}

/// Numeric addresses, each value with one or several of them with commas between. False if one is none.
bool readProxies(const QStringList& values, QVector<QByteArray>& proxies)
{
    for (const QString& value : values) {
        const QStringList addresses = value.split(QLatin1Char(','));
        for (const QString& address : addresses) {
            proxies.append(IpAddress::normalized(address.trimmed().toUtf8()));
            if (proxies.last().isEmpty())
                return false;
        }
    }
    return true;
}

} // namespace

Options Options::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The local server of Quelmar: keeps practitioners, patients and records in one file or on "
        "PostgreSQL and answers the client.\n\n"
        "Without a command it serves until it is interrupted. Commands:\n"
        "  practitioner add NAME    adds one who may log in; the password is asked for\n"
        "  practitioner list        shows those who may log in\n"
        "  practitioner passwd NAME sets a new password, which is asked for, and ends all sessions of NAME\n"
        "  backup FILE              writes all data into a new file, also while servers run\n"
        "  restore FILE             puts the data of such a file in place of all that is there, and ends all "
        "sessions"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on; port 0 takes any free one."),
                                    QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:18620"));
    const QCommandLineOption certificate(
        QStringLiteral("tls-certificate"),
        QStringLiteral(
            "Speaks HTTPS with this certificate: a PEM file, with the chain behind it. Read again on SIGHUP."),
        QStringLiteral("FILE"));
    const QCommandLineOption key(QStringLiteral("tls-key"),
                                 QStringLiteral("The key of the certificate: a PEM file without a passphrase."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption plain(
        QStringLiteral("plain-http"),
        QStringLiteral(
            "Listens without TLS where other machines reach it, too: behind a proxy, or on a network that is "
            "trusted."));
    const QCommandLineOption proxy(
        QStringLiteral("trusted-proxy"),
        QStringLiteral("Numeric address of a proxy whose X-Forwarded-For is believed; several with commas between."),
        QStringLiteral("ADDRESS"));
    const QCommandLineOption file(
        QStringLiteral("database"),
        QStringLiteral("Where the data lie: sqlite:PATH, a file that is made if it is not there, or "
                       "postgresql://user:password@host:port/name, with %-encoded parts. By default the file "
                       "quelmar-server.sqlite in the folder quelmar of the user's data folder."),
        QStringLiteral("ADDRESS"));
    const QCommandLineOption demonstration(
        QStringLiteral("demo"),
        QStringLiteral(
            "Adds the practitioner \"demo\" with a dozen patients, once. With a number, for load tests: so many "
            "patients, over as many as 200 practitioners \"demo1\", \"demo2\" and so on."),
        QStringLiteral("N"));
    const QCommandLineOption hours(QStringLiteral("session-hours"), QStringLiteral("How long a login lasts."),
                                   QStringLiteral("HOURS"), QStringLiteral("168"));
    const QCommandLineOption attempts(
        QStringLiteral("login-attempts"),
        QStringLiteral("How many passwords for one name may be wrong from one address, until further ones are refused "
                       "for a while; %1 times as many for one name from anywhere, %2 times as many from one address.")
            .arg(LoginAttempts::Limits::accountFactor)
            .arg(LoginAttempts::Limits::addressFactor),
        QStringLiteral("NUMBER"), QString::number(LoginAttempts::Limits::defaultAttempts));
    const QCommandLineOption window(
        QStringLiteral("login-window"), QStringLiteral("The while in which wrong passwords are counted."),
        QStringLiteral("SECONDS"), QString::number(LoginAttempts::Limits::defaultWindowSeconds));
    const QCommandLineOption simulation(
        QStringLiteral("simulate-devices"),
        QStringLiteral("Carries out the commands to the remote devices in their place, to try the system without "
                       "them."));
    const QCommandLineOption pace(QStringLiteral("simulate-seconds"),
                                  QStringLiteral("How long a simulated device takes for a command."),
                                  QStringLiteral("SECONDS"), QStringLiteral("3"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Which requests have a line on the error output: requests (all), "
                                                "failures or none."),
                                 QStringLiteral("WHICH"), QStringLiteral("requests"));
    const QCommandLineOption secret(
        QStringLiteral("password-file"),
        QStringLiteral("practitioner add and passwd: file whose first line is the password."), QStringLiteral("FILE"));
    const QCommandLineOption tongue(QStringLiteral("language"), QStringLiteral("practitioner add: en or ru."),
                                    QStringLiteral("CODE"), QStringLiteral("en"));
    const QCommandLineOption state(QStringLiteral("country"),
                                   QStringLiteral("practitioner add: such as US, by default that of the language."),
                                   QStringLiteral("CODE"));
    const QCommandLineOption whole(QStringLiteral("full-name"),
                                   QStringLiteral("practitioner add: the name that records bear."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption overwriting(QStringLiteral("replace"),
                                         QStringLiteral("restore: also if there are patients in the database."));
    parser.addOptions({help, version, listen, file, demonstration, hours, simulation, pace, log, secret, tongue, state,
                       whole, overwriting});
    parser.addOptions({attempts, window});
    parser.addOptions({certificate, key, plain, proxy});
    parser.addPositionalArgument(
        QStringLiteral("command"), QStringLiteral("See above."),
        QStringLiteral("[practitioner add NAME | practitioner list | practitioner passwd NAME | backup FILE | restore "
                       "FILE]"));

    if (!parser.parse(withDemo(arguments)))
        return refusal(parser.errorText());
    Options options;
    if (parser.isSet(help)) {
        options.action = Action::ShowHelp;
        options.text = parser.helpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.action = Action::ShowVersion;
        return options;
    }

    if (parser.isSet(file)) {
        if (!readDatabase(parser.value(file), options.database)) {
            options = refusal(QString());
            options.text = QStringLiteral("--database takes sqlite:PATH or postgresql://user:password@host:port/name, "
                                          "not \"%1\"")
                               .arg(DatabaseAddress::masked(parser.value(file)));
            return options;
        }
    } else {
        options.database = defaultDatabase();
    }

    const QStringList command = parser.positionalArguments();
    const QStringList verb = command.mid(0, 2);
    const bool adding = verb == QStringList{QStringLiteral("practitioner"), QStringLiteral("add")};
    const bool setting = verb == QStringList{QStringLiteral("practitioner"), QStringLiteral("passwd")};
    const bool listing = command == QStringList{QStringLiteral("practitioner"), QStringLiteral("list")};
    const bool named = adding || setting;
    const bool saving = command.mid(0, 1) == QStringList{QStringLiteral("backup")};
    const bool restoring = command.mid(0, 1) == QStringList{QStringLiteral("restore")};
    if ((saving || restoring) && (command.size() != 2 || command.last().isEmpty()))
        return refusal(QStringLiteral("\"%1\" takes one file").arg(command.first()));
    if (!command.isEmpty() && !listing && !saving && !restoring && !(named && command.size() == 3)) {
        return refusal(named ? QStringLiteral("\"%1\" takes one name").arg(verb.join(QLatin1Char(' ')))
                             : QStringLiteral("unknown command \"%1\"").arg(command.join(QLatin1Char(' '))));
    }
    if (parser.isSet(secret) && !named)
        return refusal(QStringLiteral("--password-file belongs to \"practitioner add\" and \"practitioner passwd\""));
    if (parser.isSet(overwriting) && !restoring)
        return refusal(QStringLiteral("--replace belongs to \"restore\""));
    if (!adding) {
        for (const QCommandLineOption& option : {tongue, state, whole}) {
            if (parser.isSet(option))
                return refusal(QStringLiteral("--%1 belongs to \"practitioner add\"").arg(option.names().constFirst()));
        }
    }
    if (!command.isEmpty()) {
        for (const QCommandLineOption& option :
             {listen, certificate, key, plain, proxy, demonstration, hours, attempts, window, simulation, pace, log}) {
            if (parser.isSet(option))
                return refusal(QStringLiteral("--%1 does not belong to a command").arg(option.names().constFirst()));
        }
        options.action = adding      ? Action::AddPractitioner
                         : setting   ? Action::SetPassword
                         : saving    ? Action::Backup
                         : restoring ? Action::Restore
                                     : Action::ListPractitioners;
        if (saving || restoring) {
            options.file = command.last();
            options.replace = parser.isSet(overwriting);
        }
        if (named) {
            options.practitioner = command.last();
            options.passwordFile = parser.value(secret);
        }
        if (adding) {
            options.language = parser.value(tongue);
            options.country = parser.isSet(state)                       ? parser.value(state)
                              : options.language == QLatin1String("en") ? QStringLiteral("US")
                                                                        : options.language.toUpper();
            options.fullName = parser.value(whole);
        }
        return options;
    }

    if (!readAddress(parser.value(listen), options.host, options.port))
        return refusal(QStringLiteral("--listen takes HOST:PORT, not \"%1\"").arg(parser.value(listen)));
    if (parser.isSet(certificate) != parser.isSet(key))
        return refusal(QStringLiteral("--tls-certificate and --tls-key belong together"));
    if (parser.isSet(certificate) && (parser.value(certificate).isEmpty() || parser.value(key).isEmpty()))
        return refusal(QStringLiteral("--tls-certificate and --tls-key take a file each"));
    if (parser.isSet(certificate) && parser.isSet(plain))
        return refusal(QStringLiteral("--plain-http and --tls-certificate exclude each other"));
    options.tlsCertificate = parser.value(certificate);
    options.tlsKey = parser.value(key);
    options.plainHttp = parser.isSet(plain);
    if (!readProxies(parser.values(proxy), options.trustedProxies))
        return refusal(QStringLiteral("--trusted-proxy takes numeric addresses, not \"%1\"")
                           .arg(parser.values(proxy).join(QLatin1Char(','))));
    bool sound = false;
    options.sessionHours = parser.value(hours).toInt(&sound);
    if (!sound || options.sessionHours < 1 || options.sessionHours > maxSessionHours)
        return refusal(QStringLiteral("--session-hours takes a number from 1 to %1, not \"%2\"")
                           .arg(maxSessionHours)
                           .arg(parser.value(hours)));
    static const QStringList levels{QStringLiteral("requests"), QStringLiteral("failures"), QStringLiteral("none")};
    const int level = levels.indexOf(parser.value(log));
    if (level < 0)
        return refusal(
            QStringLiteral("--log takes %1, not \"%2\"").arg(levels.join(QStringLiteral(", ")), parser.value(log)));
    options.log = RequestLog::Level(level);
    options.loginLimits.attempts = parser.value(attempts).toInt(&sound);
    if (!sound || options.loginLimits.attempts < 1 || options.loginLimits.attempts > maxLoginAttempts)
        return refusal(QStringLiteral("--login-attempts takes a number from 1 to %1, not \"%2\"")
                           .arg(maxLoginAttempts)
                           .arg(parser.value(attempts)));
    options.loginLimits.windowSeconds = parser.value(window).toInt(&sound);
    if (!sound || options.loginLimits.windowSeconds < 1 || options.loginLimits.windowSeconds > maxLoginWindow)
        return refusal(QStringLiteral("--login-window takes a number from 1 to %1, not \"%2\"")
                           .arg(maxLoginWindow)
                           .arg(parser.value(window)));
    options.demo = parser.isSet(demonstration);
    if (options.demo && !parser.value(demonstration).isEmpty()) {
        options.demoPatients = parser.value(demonstration).toInt(&sound);
        if (!sound || options.demoPatients < 1 || options.demoPatients > DemoLoad::maxPatients)
            return refusal(QStringLiteral("--demo takes a number from 1 to %1, or none, not \"%2\"")
                               .arg(DemoLoad::maxPatients)
                               .arg(parser.value(demonstration)));
    }
    options.simulateDevices = parser.isSet(simulation);
    if (parser.isSet(pace) && !options.simulateDevices)
        return refusal(QStringLiteral("--simulate-seconds belongs to --simulate-devices"));
    options.simulateSeconds = parser.value(pace).toInt(&sound);
    if (!sound || options.simulateSeconds < 0 || options.simulateSeconds > maxSimulateSeconds)
        return refusal(QStringLiteral("--simulate-seconds takes a number from 0 to %1, not \"%2\"")
                           .arg(maxSimulateSeconds)
                           .arg(parser.value(pace)));
    return options;
}

QString Options::defaultDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quelmar/quelmar-server.sqlite");
}

} // namespace server
