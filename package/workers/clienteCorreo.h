#pragma once
// Sending an e-mail with one attachment (an invoice PDF) through the shop's mail server, with
// libcurl's SMTP client. The message itself (RFC 5322 headers, MIME parts in Base64) is built
// here without any input or output; u_enviaCorreo does the SMTP and is blocking, for worker
// threads only.
//
// The server is the station's `servidorCorreo`: "smtp://host:port" (STARTTLS is required
// unless the host is this machine), "smtps://host:port" for TLS from the start; a user and
// password, when the server asks for them, go in the address ("smtp://user:pass@host:587") and
// never reach a log.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct TmensajeCorreo {
  QString remitente;        // address of the shop's sender
  QString nombreRemitente;  // shown before it (the business name)
  QStringList para;
  QString asunto;
  QString texto;  // plain text body
  QString nombreAdjunto;
  QString tipoAdjunto = QStringLiteral("application/pdf");
  QByteArray adjunto;  // empty: no attachment
};

struct TresultadoCorreo {
  bool ok = false;
  QString mensaje;  // why it failed, in Spanish; empty on success
};

// An address as a mail server takes it (one "@", no blanks or angle brackets, a dot in the
// domain).
bool u_correoValido(const QString& direccion);
// Addresses typed in one field, separated by commas or semicolons, trimmed, empties dropped.
QStringList u_separaCorreos(const QString& texto);

// The whole message as it goes after DATA, lines ending in CRLF. `idMensaje` is the
// Message-ID's left part.
QByteArray u_componeCorreo(const TmensajeCorreo& mensaje, const QDateTime& fecha,
                           const QString& idMensaje);

// What the user is told when libcurl gave up: its result code, the server's last SMTP reply
// code and libcurl's error text (which tells a refused recipient from a refused sender).
QString u_mensajeFalloCorreo(int codigoCurl, long respuestaSmtp, const QString& detalle,
                             const QString& servidor, const QString& destinatarios);

// Sends it; waits at most `tiempoEsperaMs` for the whole conversation.
TresultadoCorreo u_enviaCorreo(const QString& servidor, const TmensajeCorreo& mensaje,
                               int tiempoEsperaMs = 30000);
