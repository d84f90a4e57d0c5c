#pragma once
// The keys under which the settings' stored secrets are scrambled: the SAT
// settings (activation code and the SAT network's passwords), the NF-e proxy
// password, the certificate password of "NFEEXT.INI", the NFS-e web
// password of the configuration row, the e-mail account's password, the
// IBPT access token (section IBPT, TOKEN) and the NFC-e CSC of the
// configuration row (CFG_NFE_TOKEN). Each key is a setting of the program's
// INI file (section CHAVES) with a fixed default, so every reader and writer
// of a scrambled text asks here and none carries the key itself. A store
// that sets its own key must do so before the texts are first saved: texts
// scrambled under the old key no longer come back.
#include <QString>

enum class TChaveConfig { Sat, Proxy, Certificado, Nfse, Email, Ibpt, Csc };

// The key; a blank setting gives the default.
QString ChaveConfig(TChaveConfig chave);

// The clear text of a stored secret that earlier versions kept as typed (the
// IBPT token, the CSC): its scrambled form's text, or the stored text itself
// when it is no scrambled form (a value still in clear, scrambled at the
// next save).
QString SegredoLido(const QString &guardado, TChaveConfig chave);
// Whether a stored secret is still in clear (not empty and no scrambled form).
bool SegredoEmClaro(const QString &guardado, TChaveConfig chave);

namespace chavesconfig {
// The setting's key name in section CHAVES and its default.
QString nome(TChaveConfig chave);
QString padrao(TChaveConfig chave);
} // namespace chavesconfig
