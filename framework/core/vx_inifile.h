#pragma once
// Settings in INI files beside the executable: typed reads with defaults and
// typed writes of single values, in the program's own INI file, in any named
// INI file or in an INI text held in memory; the data-file lookups of IBGE
// municipality codes, BACEN country codes and CEST codes; and the reseller
// branding files.
//
// The kind of the QVariant (the value written, or the default of a read)
// decides how a key is stored: integers as integer text, double/float as
// floating-point text in the regional format (rtl::Currency too, read back as
// double), QDate in the regional short date format, bool as "1"/"0", QString
// with every CR stored as "@@13" and every LF as "@@10". Any other kind is
// neither written nor read (the default comes back).
// Files are Windows INI files in Windows-1252; sections and keys are matched
// without case.
#include <QString>
#include <QTime>
#include <QVariant>

// The program INI file: the executable's path with the extension ".ini".
QString ini_defaultfilename();
// The executable's folder, with its final "/", followed by fileName.
QString GetDirConfig(const QString &fileName);

// Read from / write to the program INI file.
QVariant LoadConfig(const QString &section, const QString &key, const QVariant &def);
void SaveConfig(const QString &section, const QString &key, const QVariant &value);

// The value of the key read as the default's kind; the default when the key is
// missing or does not convert. A file that cannot be read is tried once more a
// second later, then reported ("Erro ao ler arquivo ...") and the default returned.
QVariant LoadConfigFile(const QString &file, const QString &section, const QString &key, const QVariant &def);
// Writes the value as its kind. A failed write is tried once more a second
// later (with retry), then reported ("Erro ao gravar arquivo ..."); the file
// keeps its previous content and nothing is raised.
void SaveConfigFile(const QString &file, const QString &section, const QString &key, const QVariant &value,
                    bool retry = true);

// Deletions, lists, numbers and times raise rtl::Exception on file errors.
void DropSessao(const QString &section);
void DropChave(const QString &section, const QString &key);
void DropSessaoFile(const QString &file, const QString &section);
void DropChaveFile(const QString &file, const QString &section, const QString &key);
double ReadConfigNumber(const QString &section, const QString &key, double def);
QTime ReadConfigTimeFile(const QString &file, const QString &section, const QString &key, const QTime &def);
void SaveConfigTimeFile(const QString &file, const QString &section, const QString &key, const QTime &value);
// Section names in file order, each line ended by CR LF.
QString SessionList(const QString &file);
int ValueCount(const QString &file, const QString &section);
// The section's "key=value" lines, each ended by CR LF.
QString ValueList(const QString &file, const QString &section);

// The same reads and writes on an INI document held in a text (no retry, no
// dialog; errors are raised). SaveConfigText returns the whole text afterwards.
QVariant LoadConfigText(const QString &iniText, const QString &section, const QString &key,
                        const QVariant &def);
QString SaveConfigText(const QString &iniText, const QString &section, const QString &key,
                       const QVariant &value);

// Lookups in the data files beside the executable.
QString GetEstadoIBGE(const QString &uf); // two-digit state code, or empty
QString GetMunicipioIBGE(const QString &nome,
                         const QString &uf); // seven digits, "9999999" for "EX", or empty
QString GetPaisesBACEN();                    // country names, sorted, one per line
QString GetCodigosPaisesBACEN();             // their codes, in the same order
// The CEST codes listed for the NCM in "CEST.INI", one per line ("code - description"
// with withDescription); count receives the number of codes.
QString GetCESTToNCM(const QString &ncm, int &count, bool withDescription);

// Reseller branding: "DBRDATA.DAT" (scrambled) is unscrambled into "REVF.INI"
// beside the executable; without either, every value is the caller's default.
// A damaged data file ends the program after "Arquivo de configurações
// corrompido, interrompendo programa!".
void RevendaRefresh();
QString RevendaFile();
bool RevendaAtiva();
// Also makes the value the application's display name when it differs from def.
QString RevendaCaption(const QString &def);
QString RevendaCaptionPanel(const QString &def);
QString RevendaSplash();
QString RevendaSplashSoft(const QString &def);
QString RevendaSplashSoft2(const QString &def);
QString RevendaSplashSite(const QString &def);
// Key of section SOFTHOUSE (IDCSRT, CSRT, CNPJ, NOME, MAIL, FONE); def when blank.
QString RevendaSoftHouse(const QString &def, const QString &key);

// Where the program lives, for every file "beside the executable".
namespace vxinifile {

// The executable's full path (QCoreApplication::applicationFilePath()), unless
// overridden: tests point the program at a temporary folder with
// setProgramPath(folder + "/name"); an empty path removes the override.
QString programPath();
void setProgramPath(const QString &path);
// The program's path with its extension replaced by ext (".ini", "_logerros.txt").
QString programFileWithExtension(const QString &ext);

// Pause before the second attempt of a failed read or write (1000 ms).
void setRetryDelay(int milliseconds);

} // namespace vxinifile
