#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "db/TmiddleTier.h"
#include "host/ArranqueEstacion.h"
#include "host/ConfiguracionEstacion.h"
#include "support/BaseDatosPrueba.h"

namespace {

void escribe(const QString& ruta, const QByteArray& contenido) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(contenido);
}

TEST(ConfiguracionEstacion, LeeLaEstacionYResuelveRutasDesdeSuCarpeta) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("estacion");
  const QString ini = dir.filePath("estacion/estacion.ini");
  escribe(ini,
          "baseDatos=datos/pos.db\n"
          "negocio=7\n"
          "carpetaAplicacion=../app\n"
          "estacion=CAJA-3\n"
          "impresora=192.168.1.50:9100\n"
          "urlFacturacion=http://127.0.0.1:8790\n"
          "urlMercadoPago=http://127.0.0.1:8791/mp\n"
          "urlMercadoPagoPoint=http://127.0.0.1:8791/point\n"
          "enlaceTicket=http://127.0.0.1:8790/portal?a=1,b=2\n");
  ConfiguracionEstacion c;
  QString error;
  ASSERT_TRUE(c.cargar(ini, &error)) << error.toStdString();
  EXPECT_EQ(c.baseDatos, dir.filePath("estacion/datos/pos.db"));
  EXPECT_FALSE(c.esPostgres());
  EXPECT_EQ(c.idNegocio, 7);
  EXPECT_EQ(c.carpetaAplicacion, dir.filePath("app") + "/");
  EXPECT_EQ(c.estacion, "CAJA-3");
  EXPECT_EQ(c.impresora, "192.168.1.50:9100");
  EXPECT_EQ(c.urlFacturacion, "http://127.0.0.1:8790");
  EXPECT_EQ(c.urlMercadoPago, "http://127.0.0.1:8791/mp");
  EXPECT_EQ(c.urlMercadoPagoPoint, "http://127.0.0.1:8791/point");
  EXPECT_EQ(c.enlaceTicket, "http://127.0.0.1:8790/portal?a=1,b=2") << "commas survive";

  // PostgreSQL URLs are kept as written; the application folder defaults to the file's.
  escribe(ini, "baseDatos=postgresql://pos:clave@db.tienda:5432/tienda\n");
  ConfiguracionEstacion pg;
  ASSERT_TRUE(pg.cargar(ini, &error));
  EXPECT_TRUE(pg.esPostgres());
  EXPECT_EQ(pg.baseDatos, "postgresql://pos:clave@db.tienda:5432/tienda");
  EXPECT_EQ(pg.idNegocio, 1);
  EXPECT_EQ(pg.carpetaAplicacion, dir.filePath("estacion") + "/");
}

TEST(ConfiguracionEstacion, ArchivosIncompletosSeRechazanConMensaje) {
  QTemporaryDir dir;
  ConfiguracionEstacion c;
  QString error;
  EXPECT_FALSE(c.cargar(dir.filePath("no.ini"), &error));
  EXPECT_EQ(error,
            "No se encontró el archivo de configuración de la estación: " + dir.filePath("no.ini"));
  EXPECT_FALSE(c.cargar(dir.path(), &error)) << "a folder is not a configuration";

  const QString ini = dir.filePath("e.ini");
  escribe(ini, "negocio=1\nestacion=CAJA\n");
  EXPECT_FALSE(c.cargar(ini, &error));
  EXPECT_EQ(error, "El archivo de configuración " + ini +
                       " no indica la base de datos (clave baseDatos).");

  for (const char* negocio : {"abc", "0", "-2", "1.5"}) {
    escribe(ini, QByteArray("baseDatos=pos.db\nnegocio=") + negocio + "\n");
    EXPECT_FALSE(c.cargar(ini, &error)) << negocio;
    EXPECT_TRUE(error.contains("La clave negocio")) << error.toStdString();
    EXPECT_TRUE(error.contains(QString("\"%1\"").arg(negocio))) << error.toStdString();
  }
}

class ArranqueEstacion : public ::testing::Test {
 protected:
  void SetUp() override {
    // A store's database as the catalog import leaves it: schema and one business.
    db = BaseDatosPrueba::crea(Motor::SQLite);
    ASSERT_TRUE(db);
    TmiddleTier mt(db->conexion());
    mt.setQuery(
        "INSERT INTO Negocio (idNegocio, nombre, rfc) VALUES (1, 'Abarrotes Lupita', "
        "'ALU010101AB1')");
    ASSERT_EQ(mt.nonQuery(), 1);
    ini = dir.filePath("estacion.ini");
    escribe(ini, QString("baseDatos=%1\nnegocio=1\ncarpetaAplicacion=app\nestacion=CAJA-9\n"
                         "enlaceTicket=http://127.0.0.1:9/portal\n")
                     .arg(db->destino())
                     .toUtf8());
  }

  QTemporaryDir dir;
  std::unique_ptr<BaseDatosPrueba> db;
  QString ini;
};

TEST_F(ArranqueEstacion, LlenaElContextoDeLaSesion) {
  ConfiguracionEstacion c;
  QString error;
  ASSERT_TRUE(c.cargar(ini, &error));
  TsistemaDatos s;
  ASSERT_TRUE(u_preparaEstacion(c, s, &error)) << error.toStdString();
  ASSERT_TRUE(s.conexion);
  EXPECT_EQ(s.conexion->getDatabase(), db->destino());
  EXPECT_EQ(s.getIdNegocio(), 1);
  EXPECT_EQ(s.getNegocio().getNombre(), "Abarrotes Lupita");
  EXPECT_EQ(s.getNegocio().getDatosFiscales().getRfc(), "ALU010101AB1");
  EXPECT_EQ(s.estacion, "CAJA-9");
  EXPECT_EQ(s.enlaceTicket, "http://127.0.0.1:9/portal");
  EXPECT_EQ(s.getCarpetaAplicacion(), dir.filePath("app") + "/");
  EXPECT_TRUE(QDir(dir.filePath("app")).exists()) << "the application folder is created";
}

TEST_F(ArranqueEstacion, BaseONegocioEquivocadosSeRechazan) {
  ConfiguracionEstacion c;
  QString error;
  ASSERT_TRUE(c.cargar(ini, &error));
  TsistemaDatos s;

  ConfiguracionEstacion sinBase = c;
  sinBase.baseDatos = dir.filePath("otra.db");
  EXPECT_FALSE(u_preparaEstacion(sinBase, s, &error));
  EXPECT_EQ(error, "No existe la base de datos " + dir.filePath("otra.db") + ".");
  EXPECT_FALSE(QFile::exists(dir.filePath("otra.db"))) << "no empty database is left behind";

  ConfiguracionEstacion basura = c;
  basura.baseDatos = dir.filePath("basura.db");
  escribe(basura.baseDatos, QByteArray(4096, 'x'));
  EXPECT_FALSE(u_preparaEstacion(basura, s, &error));
  EXPECT_TRUE(error.startsWith("No se pudo preparar la base de datos " + basura.baseDatos))
      << error.toStdString();

  ConfiguracionEstacion otroNegocio = c;
  otroNegocio.idNegocio = 42;
  EXPECT_FALSE(u_preparaEstacion(otroNegocio, s, &error));
  EXPECT_EQ(error, "El negocio 42 no existe en la base de datos " + db->destino() + ".");

  // A server that is not there; the password never reaches the message.
  QTcpServer libre;
  ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
  const quint16 puerto = libre.serverPort();
  libre.close();
  ConfiguracionEstacion pg = c;
  pg.baseDatos = QString("postgresql://pos:secreto@127.0.0.1:%1/tienda").arg(puerto);
  EXPECT_FALSE(u_preparaEstacion(pg, s, &error));
  EXPECT_TRUE(error.startsWith(QString("No se pudo abrir la base de datos postgresql://"
                                       "pos@127.0.0.1:%1/tienda: ")
                                   .arg(puerto)))
      << error.toStdString();
  EXPECT_FALSE(error.contains("secreto"));
  EXPECT_FALSE(s.conexion) << "the context is only filled on success";
}

// The host as the station runs it.
class ProcesoHost : public ArranqueEstacion {
 protected:
  int corre(const QStringList& argumentos, QString* salidaError,
            const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(QString(POS_BINARIOS) + "/pos-host", argumentos);
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      ADD_FAILURE() << "pos-host did not end";
      return -1;
    }
    *salidaError = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

TEST_F(ProcesoHost, AbreElModuloYGuardaLaCaptura) {
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert("QT_QPA_PLATFORM", "offscreen");
  const QString png = dir.filePath("captura.png");
  QString err;
  ASSERT_EQ(
      corre({"--config", ini, "--captura", png, "--pulsa", "Servicios al Cliente"}, &err, entorno),
      0)
      << err.toStdString();
  QImage imagen(png);
  ASSERT_FALSE(imagen.isNull());
  // Without a window system the host takes a station's screen.
  EXPECT_EQ(imagen.size(), QSize(1366, 768));
  // A caption that is not on the screen ends the run with its own code, without a picture.
  QFile::remove(png);
  EXPECT_EQ(corre({"--config", ini, "--captura", png, "--pulsa", "No existe"}, &err, entorno), 4);
  EXPECT_TRUE(err.contains("no hay un botón \"No existe\"")) << err.toStdString();
  EXPECT_FALSE(QFile::exists(png));
  // The module's first paint made the general-public customer.
  TmiddleTier mt(db->conexion());
  mt.setQuery("SELECT COUNT(*) FROM Receptor WHERE rfc = 'XAXX010101000' AND idNegocioFk = 1");
  EXPECT_EQ(mt.scalar().toInt(), 1);
}

TEST_F(ProcesoHost, CadaFallaTieneSuMensajeYSalidaDistintaDeCero) {
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert("QT_QPA_PLATFORM", "offscreen");
  QString err;
  EXPECT_EQ(corre({}, &err, entorno), 1);
  EXPECT_TRUE(err.contains("Indique el archivo de configuración de la estación"))
      << err.toStdString();

  EXPECT_EQ(corre({"--config", dir.filePath("falta.ini")}, &err, entorno), 1);
  EXPECT_TRUE(err.contains("No se encontró el archivo de configuración de la estación: " +
                           dir.filePath("falta.ini")))
      << err.toStdString();

  escribe(ini, QString("baseDatos=%1\nnegocio=5\n").arg(db->destino()).toUtf8());
  EXPECT_EQ(corre({"--config", ini}, &err, entorno), 1);
  EXPECT_TRUE(err.contains("El negocio 5 no existe")) << err.toStdString();

  // Without a display and no platform chosen it says how to run it.
  QProcessEnvironment sinPantalla = entorno;
  for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) sinPantalla.remove(v);
  EXPECT_EQ(corre({"--config", ini}, &err, sinPantalla), 3);
  EXPECT_TRUE(err.contains("xvfb-run -a ./pos demo")) << err.toStdString();
}

// A host installed without the module next to it.
TEST_F(ProcesoHost, SinElModuloJuntoAlHost) {
  QTemporaryDir otro;
  const QString copia = otro.filePath("pos-host");
  ASSERT_TRUE(QFile::copy(QString(POS_BINARIOS) + "/pos-host", copia));
  QFile::setPermissions(copia, QFile::permissions(copia) | QFileDevice::ExeOwner);
  QProcess p;
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert("QT_QPA_PLATFORM", "offscreen");
  // The package library is still found through the build folder.
  entorno.insert("LD_LIBRARY_PATH", POS_BINARIOS);
  p.setProcessEnvironment(entorno);
  p.start(copia, {"--config", ini});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  EXPECT_TRUE(err.contains("No se encontró el módulo del punto de venta: " +
                           otro.filePath("libpuntoventa.so")))
      << err.toStdString();
}

}  // namespace
