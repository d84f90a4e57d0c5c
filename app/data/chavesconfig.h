#pragma once
// The keys under which the settings' stored secrets are scrambled: the SAT
// settings (activation code and the SAT network's passwords), the NF-e proxy
// password, the certificate password of "NFEEXT.INI", the NFS-e web
// password of the configuration row and the e-mail account's password. Each key is a setting of the program's
// INI file (section CHAVES) with a fixed default, so every reader and writer
// of a scrambled text asks here and none carries the key itself. A store
// that sets its own key must do so before the texts are first saved: texts
// scrambled under the old key no longer come back.
#include <QString>

enum class TChaveConfig { Sat, Proxy, Certificado, Nfse, Email };

// The key; a blank setting gives the default.
QString ChaveConfig(TChaveConfig chave);

namespace chavesconfig {
// The setting's key name in section CHAVES and its default.
QString nome(TChaveConfig chave);
QString padrao(TChaveConfig chave);
} // namespace chavesconfig
