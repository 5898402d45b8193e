// Helpers of the report screen tests.
#pragma once

#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"
#include "support/erp_test_pdf.h"

#include <db/db.h>
#include <ui/testing.h>

#include <QString>

#include <memory>

namespace reportstest {

// The process's QApplication (fonts are measured, widgets are built); offscreen by default.
void ensureApp();

using erptest::pdfText;

// The test output folder, created when missing.
QString outputDir();

// A PNG image of the given size and colour, as a logo stored in the database would be.
QByteArray pngBytes(int width, int height, Qt::GlobalColor color);

// Database clone with the module's database "Data_Base" adopting the logon as ADMIN, the
// session's company set to 1, and the screen layer's test environment.
class ReportScreenTest : public erptest::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TQuery> query(const QString &sql);

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
};

}  // namespace reportstest
