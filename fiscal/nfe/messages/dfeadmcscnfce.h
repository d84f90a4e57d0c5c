#pragma once
// Administration of the NFC-e security codes (CSC): the request that lists
// a taxpayer's active codes, asks for a new one or revokes one, and the
// service's answer with the codes.
#include "dfeconversao.h"
#include "dfeconversaoevento.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "vuzevedideduvuv.h"

#include <QString>

class TAdmCSCNFCe
{
  public:
    TGerador Gerador;
    QString Versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    TdfeIndOp indOp = iop1;
    QString raizCNPJ; // the first eight digits of the CNPJ
    int idCsc = 0;
    QString codigoCsc; // 16 characters

    // Writes the request into Gerador.ArquivoFormatoXML; the code and its
    // identifier only for a revocation. True when the writer raised no alert.
    bool GerarXML();
};

class TRetdadosCscCollectionItem
{
  public:
    int idCsc = 0;
    QString codigoCsc;
};
class TRetdadosCscCollection : public VUZEvEdidedUvuv<TRetdadosCscCollectionItem>
{
};

class TRetAdmCSCNFCe
{
  public:
    TRetAdmCSCNFCe() = default;
    TRetAdmCSCNFCe(const TRetAdmCSCNFCe &) = delete;
    TRetAdmCSCNFCe &operator=(const TRetAdmCSCNFCe &) = delete;

    TLeitor Leitor; // the caller puts the answer into Leitor.Arquivo
    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    TdfeIndOp indOp = iop1;
    int cStat = 0;
    QString xMotivo;
    TRetdadosCscCollection dadosCsc; // never empty after a successful read

    // False without retAdmCscNFCe or on any error while reading.
    bool LerXml();
};
