// The SMTP client of invoice e-mails against the real mail sink: what arrives, and what the
// user is told for every way the server can refuse.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "platform/textoQt.h"
#include "support/SandboxCorreoPrueba.h"
#include "workers/clienteCorreo.h"

namespace {

TmensajeCorreo factura() {
  TmensajeCorreo m;
  m.remitente = "facturas@tienda.mx";
  m.nombreRemitente = "Abarrotes La Esperanza";
  m.para = {"cliente@ejemplo.mx"};
  m.asunto = "Factura electrónica ñ 15 — gracias por su compra";
  m.texto = "Le enviamos su factura.\nSaludos.\n.\n..con punto al inicio";
  m.nombreAdjunto = "ABC-123.pdf";
  m.adjunto = QByteArray("%PDF-1.4\n") + QByteArray(5000, 'x') + "\n%%EOF\n";
  return m;
}

}  // namespace

TEST(Correo, DireccionesValidas) {
  for (const char* bien : {"a@b.mx", "ana.perez+fact@mi-tienda.com.mx"})
    EXPECT_TRUE(u_correoValido(bien)) << bien;
  for (const char* mal : {"", "a@b", "@b.mx", "a b@c.mx", "a@@b.mx", "<a@b.mx>", "a@b.mx,c@d.mx"})
    EXPECT_FALSE(u_correoValido(mal)) << mal;
  EXPECT_EQ(u_separaCorreos(" a@b.mx; ,c@d.mx ,"), (QStringList{"a@b.mx", "c@d.mx"}));
}

TEST(Correo, LlegaConSuAdjunto) {
  SandboxCorreoPrueba sumidero;
  ASSERT_TRUE(sumidero.arranca());
  const TmensajeCorreo m = factura();
  const TresultadoCorreo r = u_enviaCorreo(sumidero.urlSmtp(), m, 10000);
  ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
  const QJsonArray recibidos = sumidero.mensajes();
  ASSERT_EQ(recibidos.size(), 1);
  const QJsonObject s = recibidos[0].toObject();
  EXPECT_EQ(s["remitente"].toString(), "facturas@tienda.mx");
  EXPECT_EQ(s["destinatarios"].toArray(), QJsonArray{"cliente@ejemplo.mx"});
  EXPECT_EQ(s["asunto"].toString(), m.asunto);
  EXPECT_EQ(s["de"].toString(), "Abarrotes La Esperanza <facturas@tienda.mx>");
  const QJsonArray adjuntos = s["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  EXPECT_EQ(adjuntos[0].toObject()["nombre"].toString(), "ABC-123.pdf");
  EXPECT_EQ(adjuntos[0].toObject()["tipo"].toString(), "application/pdf");
  EXPECT_EQ(sumidero.adjunto(s["id"].toInteger(), 0), m.adjunto);
  EXPECT_EQ(sumidero.mensaje(s["id"].toInteger())["texto"].toString().replace("\r\n", "\n"),
            m.texto);
}

TEST(Correo, CadaRechazoTieneSuMensaje) {
  struct Caso {
    QStringList argumentos;
    QString modo;             // of the sink, when not normal
    QString servidorUsuario;  // "user:pass@" in the address
    QString para;
    int tiempoMs;
    QString mensaje;
  };
  // clang-format off
  const QList<Caso> casos = {
      {{"--rechaza", ".*@rechazado\\.mx"}, "", "", "ana@rechazado.mx", 10000,
       "El servidor de correo rechazó la dirección ana@rechazado.mx"},
      {{"--usuario", "caja", "--contrasena", "s3creta"}, "", "", "a@b.mx", 10000,
       "El servidor de correo pide usuario y contraseña"},
      {{"--usuario", "caja", "--contrasena", "s3creta"}, "", "caja:otra@", "a@b.mx", 10000,
       "El servidor de correo rechazó el usuario o la contraseña"},
      {{"--limite-mensaje", "2000"}, "", "", "a@b.mx", 10000,
       "El mensaje excede el tamaño que acepta el servidor de correo"},
      {{}, "error", "", "a@b.mx", 10000,
       "El servidor de correo no está disponible; intente más tarde"},
      {{}, "lento", "", "a@b.mx", 700, "El servidor de correo no respondió a tiempo"},
  };
  // clang-format on
  for (const Caso& c : casos) {
    SandboxCorreoPrueba sumidero;
    ASSERT_TRUE(sumidero.arranca(c.argumentos));
    if (!c.modo.isEmpty()) {
      ASSERT_TRUE(sumidero.modo(c.modo, 3000));
    }
    TmensajeCorreo m = factura();
    m.para = {c.para};
    const QString url =
        "smtp://" + c.servidorUsuario + "127.0.0.1:" + QString::number(sumidero.puertoSmtp());
    const TresultadoCorreo r = u_enviaCorreo(url, m, c.tiempoMs);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, c.mensaje) << c.argumentos.join(' ').toStdString();
    EXPECT_FALSE(r.mensaje.contains("s3creta") || r.mensaje.contains("otra"));
    EXPECT_TRUE(sumidero.mensajes().isEmpty());
  }
  // With the right account it goes through.
  SandboxCorreoPrueba sumidero;
  ASSERT_TRUE(sumidero.arranca({"--usuario", "caja", "--contrasena", "s3creta"}));
  EXPECT_TRUE(
      u_enviaCorreo(QStringLiteral("smtp://caja:s3creta@127.0.0.1:%1").arg(sumidero.puertoSmtp()),
                    factura())
          .ok);
  EXPECT_EQ(sumidero.mensajes().size(), 1);
  // Nobody listening, a bad address, nothing configured.
  const quint16 puerto = sumidero.puertoSmtp();
  sumidero.detiene();
  EXPECT_EQ(u_enviaCorreo(QStringLiteral("smtp://127.0.0.1:%1").arg(puerto), factura()).mensaje,
            QStringLiteral("No se pudo conectar con el servidor de correo smtp://127.0.0.1:%1")
                .arg(puerto));
  EXPECT_EQ(u_enviaCorreo("http://127.0.0.1:1", factura()).mensaje,
            "La dirección del servidor de correo no es válida: http://127.0.0.1:1");
  EXPECT_EQ(u_enviaCorreo("", factura()).mensaje,
            "No está configurado el servidor de correo de la estación");
}
