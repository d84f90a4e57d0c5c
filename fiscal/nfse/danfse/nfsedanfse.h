#pragma once
// Readable texts of four coded fields of the printed NFS-e (DANFSe).
#include "nfsetipos.h"

// Description of the operation nature, empty for a value without one. A few
// values read differently for proThema (6.3, 6.4) and proPublica (511).
QString NaturezaOperacaoDescricao(TnfseNaturezaOperacao valor, TnfseProvedor provedor);
// "0 - Nenhum" to "14 - Outros/Sem Vinculo"; empty outside the type.
QString RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao valor);
// "1 - Sim", "2 - Não", "3 - Substituição"; empty outside the type.
QString IssRetidoDescricao(SituacaoIssRetido valor);
// "Sim", "Não"; empty outside the type.
QString SimNaoNFSeDescricao(TnfseSimNao valor);
