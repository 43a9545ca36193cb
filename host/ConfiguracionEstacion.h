#pragma once
// The station's configuration file (INI): where the database is, which business the station
// works for, its folders, printer and the addresses of the outside services. Relative paths
// are read from the file's own folder, so a station folder can be moved as a whole.
//
//   baseDatos=pos.db                      (SQLite file, or postgresql://user:pass@host/db)
//   negocio=1
//   carpetaAplicacion=.
//   estacion=CAJA-1                       (station name; empty: the computer name)
//   impresora=recibos/                    (device, host:9100 or a folder)
//   urlFacturacion=http://127.0.0.1:8790
//   urlMercadoPago=...  urlMercadoPagoPoint=...  caMercadoPago=ca.pem  enlaceTicket=...
//   servidorCorreo=smtp://127.0.0.1:2525  correoRemitente=facturas@mitienda.mx

#include <QString>

struct ConfiguracionEstacion {
  QString archivo;    // absolute path of the INI read
  QString baseDatos;  // absolute SQLite path or the PostgreSQL URL as written
  int idNegocio = 1;
  QString carpetaAplicacion;  // absolute, ends with "/"
  QString estacion;
  QString impresora;
  QString urlFacturacion;
  QString urlMercadoPago;
  QString urlMercadoPagoPoint;
  QString caMercadoPago;  // absolute path of the PEM, or empty
  QString enlaceTicket;
  QString servidorCorreo;   // smtp://host:port (smtps:// for TLS from the start)
  QString correoRemitente;  // the shop's sender address of invoice e-mails

  bool esPostgres() const;
  // False with a Spanish message when the file is missing, unreadable or incomplete.
  bool cargar(const QString& ruta, QString* error);
};
