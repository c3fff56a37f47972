// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace server {

/// Where the data lie, as the command line names it: "sqlite:PATH", a plain path, or
/// "postgresql://user:password@host:port/name" with %-encoded parts.
struct DatabaseAddress
{
    enum class Engine
    {
        Sqlite,
        Postgres,
    };

    Engine engine = Engine::Sqlite;
    QString path; ///< of the SQLite file

    // What is empty here is left to the PostgreSQL client library: its environment, its password file, its defaults.
    QString host; ///< name, address, or the folder of a Unix socket
    int port = 5432;
    QString user;
    QString password;
    QString name; ///< of the database, never empty

    /// Nothing for what is no address of either kind.
    static std::optional<DatabaseAddress> parse(const QString& text);

    /// For messages: never holds the password.
    QString shown() const;
    /// A text for messages with everything behind a "://" left out, as that may hold a password.
    static QString masked(const QString& text);
};

} // namespace server
