#pragma once
// The database session of the suite: one SQLite file (default) or a PostgreSQL server shared
// by every station of a store. Connections are per thread: a worker thread that asks for the
// database gets its own connection to the same place.

#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QThread>

enum class TProveedorBD { SQLite, PostgreSQL };

class TConexionSesion {
 public:
  // `destino` is a SQLite file path or a "postgresql://user:pass@host:port/db" URL.
  explicit TConexionSesion(const QString& destino);
  ~TConexionSesion();
  TConexionSesion(const TConexionSesion&) = delete;
  TConexionSesion& operator=(const TConexionSesion&) = delete;

  // Opens the connection of the calling thread; false with `ultimoError` when it cannot.
  bool abre();
  QString ultimoError() const { return uError; }

  // The connection of the calling thread (opened on first use).
  QSqlDatabase baseDatos();

  // The database alias: the SQLite path or the URL without its password.
  QString getDatabase() const;
  // "SQLite" or "PostgreSQL".
  QString getProvider() const;
  TProveedorBD proveedor() const { return uProveedor; }
  bool esPostgres() const { return uProveedor == TProveedorBD::PostgreSQL; }
  QString destino() const { return uDestino; }

  // Drops the connection of the calling thread (a finishing worker calls it).
  void cierraHilo();

  // The calling thread's prepared statement for this SQL, prepared once and kept: a barcode
  // reading runs the same few statements hundreds of times a day. Null with `error` when the
  // statement cannot be prepared. The statement belongs to the session.
  QSqlQuery* sentenciaPreparada(const QString& sql, QString* error);

 private:
  QString nombreConexion(QThread* hilo) const;
  bool configura(QSqlDatabase& db);

  QString uDestino;
  TProveedorBD uProveedor;
  QString uHost, uUsuario, uClave, uBase;
  int uPuerto = 5432;
  QString uId;
  QString uError;
  mutable QMutex uMutex;
  QHash<QThread*, QString> uConexiones;
  QHash<QThread*, QHash<QString, QSqlQuery*>> uSentencias;
  void olvidaSentencias(QThread* hilo);
};
