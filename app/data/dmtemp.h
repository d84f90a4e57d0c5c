#pragma once
// The temporary data module: in-memory tables that screens and printouts fill
// and read (the rows of a printed sale, labels, quote analyses, statistics
// grids, import previews). They start empty at every start-up.
#include "platform/db/vxdb.h"

#include <vector>

class TDMTemp
{
  public:
    TDMTemp();
    ~TDMTemp();
    TDMTemp(const TDMTemp &) = delete;
    TDMTemp &operator=(const TDMTemp &) = delete;

    vxdb::MemDataSet LOK, IMPNTF, KIT, REC, VALNOTA, EC_CLI, EC_VEN, EC_VEI, VEC, AES, OSC, IMP, FUN, DES,
        VEN, TblMedidasNF, CAR, ETI, HIS, ORC, TblMinera, RES, RIS, CUP, ENDE, AGC, COPPRE;

    // Creates the tables from their field definitions and opens them.
    void DataModuleCreate();
    vxdb::MemDataSet *DataSetByName(const QString &name) const;
    // The table a data source shows ("DVEN", "DsTblMinera"); null when none
    // (DES and ENDE have none).
    vxdb::DataSet *DataSource(const QString &name) const;

    void ETICalcFields(vxdb::DataSet &DataSet);
    void ORCCalcFields(vxdb::DataSet &DataSet);
    // Fills the photo of a printed sale item from its product.
    void VENBeforePost(vxdb::DataSet &DataSet);

  private:
    struct Entry
    {
        vxdb::MemDataSet *dataSet;
        QString dataSource;
    };
    std::vector<Entry> m_tables; // in creation order
};

// The one temporary data module; null before the start-up creates it.
extern TDMTemp *DMTemp;
