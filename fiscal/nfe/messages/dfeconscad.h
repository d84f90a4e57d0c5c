#pragma once
// The taxpayer-registry request and its answer with the registry entries.
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TRADuXmlNode;

class TConsCad
{
  public:
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;

    // The request in one piece: IE when given, else CNPJ when given, else
    // CPF (also empty). The texts are written escaped.
    QString GerarXML() const;
};

// One registry entry (infCad).
class TInfCadCollectionItem
{
  public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    QDate dIniAtiv;
    QDate dUltSit;
    QDate dBaixa;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
};

class TInfCadCollection : public VUZEvEdidedUvuv<TInfCadCollectionItem>
{
};

class TRetConsCad
{
  public:
    TRetConsCad() = default;
    TRetConsCad(const TRetConsCad &) = delete;
    TRetConsCad &operator=(const TRetConsCad &) = delete;

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QDateTime dhCons;
    int cUF = 0;
    TInfCadCollection InfCad;
    QString XmlRetorno; // the answer, put in by the caller

    // Reads XmlRetorno; false when it could not be read (what was read
    // before the error stays). InfCad is rebuilt from scratch.
    bool LerXml();

  private:
    void LerInfCad(const TRADuXmlNode &infCons);
    void LerEndereco(const TRADuXmlNode &infCad, TInfCadCollectionItem &item);
};
