/*
 * Starts the Qt application, fills the main window's options with the tool entry points and
 * services, and runs the event loop. The services are locals declared before the window, so they
 * outlive it, and the window is destroyed first.
 */
#include <QApplication>
#include <QDir>

#include "curvana/Curvana.h"
#include "gravik/Gravik.h"
#include "kinetto/Kinetto.h"
#include "ligara/Ligara.h"
#include "mainui/QtServices.h"
#include "mainui/TCMain.h"
#include "mainui/TNWave.h"
#include "orbelin/Orbelin.h"
#include "parvex/Parvex.h"
#include "polvane/Polvane.h"
#include "tabulo/Tabulo.h"
#include "platform/qt/QtPlatform.h"
#include "slidora/Slidora.h"
#include "sorbane/Sorbane.h"
#include "vibrano/Vibrano.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A QSettings object built without arguments finds its store by these two names, so they are set
  // before the settings store is created.
  QApplication::setOrganizationName("Program Zuba");
  QApplication::setApplicationName("Zelvix");
  zx::InstallQtPlatform();
  zx::InstallHelpHook(app);

  zx::QtSettingsStore settings;
  zx::QtResultsServices results(settings);
  zx::QtUpdateServices update(settings);
  zx::QtDataServices data;
  zx::TCMain::Options options;
  options.settings = &settings;
  options.currentDir = zx::ToCp1250(QDir::currentPath());
  options.printerInstalled = zx::PrinterInstalled();
  options.exports.UvisSim = &UvisSim;
  options.exports.ProhlizecMolekul3D = &ProhlizecMolekul3D;
  options.exports.RotaceAVI = &RotaceAVI;
  options.exports.Massak = &Massak;
  options.exports.IRam = &IRam;
  options.exports.MovieAVI = &MovieAVI;
  options.exports.MultiProhlizecMolekul3D = &MultiProhlizecMolekul3D;
  options.exports.Similar = &Similar;
  options.exports.Ploty = &Ploty;
  options.exports.EditaceDat = &EditaceDat;
  options.exports.StaveniMatic = &StaveniMatic;
  options.exports.Present = &Present;
  options.exports.KonstKomplexity = &KonstKomplexity;
  options.exports.KonstKomplexityM = &KonstKomplexityM;
  // The wave presentation gets its own pair of functions, apart from the options.
  zx::SetWavePresentation(&PresPict, &Present);
  options.results = &results;
  options.update = &update;
  options.data = &data;

  zx::TCMain window(options);
  // A stopped startup ends with exit code 1 before the window is shown or the event loop begins.
  if (window.startupStopped()) return 1;
  // The update service exists before the window, so it can learn of it only now.
  update.SetMainWindow(&window);
  window.show();
  return app.exec();
}
