// A laboratory of a chosen size, written straight through SQLite's own statements: at a
// million patients the per-row cost of QSqlQuery would dominate.
#include "DataGenerator.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace datagen {
namespace {

// splitmix64: small, fast and the same on every platform (std distributions are not).
struct Rng
{
    // The whole state of the generator. The same seed followed by the same order of draws gives
    // the same data, so adding, removing or moving one draw changes every value drawn after it.
    quint64 state;
    // Steps the state by an odd constant and returns a scrambled copy of it. The unsigned
    // arithmetic is meant to wrap modulo 2^64, and because the step is odd the state passes
    // through all 2^64 values before it repeats.
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53
    // (9007199254740992 is 2^53). The result lies in [0, 1) and never reaches 1, which the
    // weighted choices in patients() rely on.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Takes the top 31 bits modulo n, giving 0 to n - 1. n must be positive, since 0 would divide
    // by zero, and the largest n used here, 1000000000 for phone numbers, still fits below 2^31.
    int below(int n) { return int((next() >> 33) % quint64(n)); }
    // As unit() stays below 1, a p of 1 is always true and a p of 0 never is. Each call uses up
    // one draw whatever the answer.
    bool chance(double p) { return unit() < p; }
    double between(double a, double b) { return a + (b - a) * unit(); }
};

// The one exception type this code throws. generate() catches it by this type and turns the
// message into a failed Result. It does not derive from std::exception, so a handler for that
// would miss it.
struct Failure
{
    std::string message;
};

// Owns one prepared statement that is bound and run many times. The binding methods return the
// statement so that calls can be chained. Parameters are numbered from 1 but the columns of text()
// from 0. Bindings survive a run, so a caller has to bind each parameter again for each row or the
// previous row's value is written.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        // SQLite leaves m_st null when it cannot prepare the text, so nothing leaks although the
        // destructor does not run after a throwing constructor. The persistent flag tells SQLite
        // that the statement will be kept and reused for a long time.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_st, nullptr) != SQLITE_OK)
            throw Failure{std::string(sqlite3_errmsg(db)) + " in: " + sql};
    }
    ~Statement() { sqlite3_finalize(m_st); }
    // A copy would finalize the same sqlite3_stmt twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &i(int col, qint64 v)
    {
        sqlite3_bind_int64(m_st, col, v);
        return *this;
    }
    Statement &r(int col, double v)
    {
        sqlite3_bind_double(m_st, col, v);
        return *this;
    }
    Statement &n(int col)
    {
        sqlite3_bind_null(m_st, col);
        return *this;
    }
    // Texts that outlive the statement's step (literals, the catalogue).
    Statement &s(int col, const char *v)
    {
        sqlite3_bind_text(m_st, col, v, -1, SQLITE_STATIC);
        return *this;
    }
    // For strings built on the spot, such as the results of format(). SQLITE_TRANSIENT makes
    // SQLite copy the bytes before the call returns, so a temporary may die before run(). String
    // literals go to the overload above, which only keeps the pointer.
    Statement &s(int col, const std::string &v)
    {
        sqlite3_bind_text(m_st, col, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Moves to the next result row and returns true while there is one. At the end it resets the
    // statement, so it could be run again, and returns false; an error throws.
    bool row()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        sqlite3_reset(m_st);
        if (rc != SQLITE_DONE)
            throw Failure{std::string(sqlite3_errmsg(m_db)) + " in: " + sqlite3_sql(m_st)};
        return false;
    }
    std::string text(int col) const
    {
        // A NULL column comes back as a null pointer, which std::string must not be given, so it
        // becomes an empty string. The text is copied because SQLite's pointer dies at the next
        // step or reset.
        const unsigned char *t = sqlite3_column_text(m_st, col);
        return t ? std::string(reinterpret_cast<const char *>(t)) : std::string();
    }
    void run()
    {
        // For statements that give no rows: anything but SQLITE_DONE, a result row included,
        // counts as a failure.
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            // The message is copied before the reset because SQLite owns its buffer and may
            // overwrite it in a later call.
            std::string message = sqlite3_errmsg(m_db);
            sqlite3_reset(m_st);
            throw Failure{message + " in: " + sqlite3_sql(m_st)};
        }
        // Without the reset the next bind would be refused, as SQLite does not accept new values
        // for a statement that has been stepped and not reset.
        sqlite3_reset(m_st);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
};

void execute(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then released with sqlite3_free before
        // the throw leaves the function.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw Failure{message + " in: " + sql};
    }
}

// The first column of the first row, or an empty string when the statement gives none. It does not
// throw a Failure, which matters because generate() calls it before its try block.
std::string pragmaText(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    // Reached on success and failure alike; finalizing a null statement does nothing.
    sqlite3_finalize(st);
    return out;
}

// Returns -1 when the query cannot run, for instance because the table is missing. generate()
// compares with 0, so one test refuses both a filled table and an absent one.
qint64 count(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    qint64 out = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return out;
}

template <typename... Args> std::string format(const char *fmt, Args... args)
{
    char buffer[512];
    // snprintf returns the length the full text would have had, so the value is clamped to what
    // the buffer holds: a text of 600 characters gives n = 600 and is cut to 511. A negative n, an
    // encoding error, gives an empty string. Strings must be passed as char pointers, since the
    // arguments go through C varargs.
    const int n = std::snprintf(buffer, sizeof buffer, fmt, args...);
    return std::string(buffer, size_t(std::clamp(n, 0, int(sizeof buffer) - 1)));
}

// The test catalogue ------------------------------------------------------------------------

struct Field
{
    // The pointers in Field and Test refer to string literals in catalogue(). Nothing here owns or
    // frees them, and they outlive the statements that bind them without copying.
    const char *name;
    const char *unit;
    double min; // normal range; max 0 = not marked
    double max;
    // The digits after the point, used for the range text in TESTDET and for the generated results
    // alike.
    int decimals;
    int type = 0;                 // 0 typed, 1 predefined, 2 formula
    const char *values = nullptr; // predefined values, '|' separated, the usual one first
    const char *formula = nullptr;
    // Empty when there is none, never null: masters() reads alias[0] without a check.
    const char *alias = "";
};

// One orderable item. A pathology test has fields, a profile has members and no fields of its own,
// and a report gets one nameless field at the end of catalogue(). The type letter decides which
// case applies throughout the generator.
struct Test
{
    // The id written to the database. It is not the position in the catalogue; m_testIndex
    // translates one to the other.
    int id;
    const char *name;
    const char *alias;
    char type; // P pathology, R profile, X X-ray, S sonography, H histopathology
    // The price where a centre has no rate of its own.
    double rate;
    const char *category; // TESTMST_TestType letter
    // Only the proportion to the sum of all weights counts. A test with a weight of 0 or less
    // would be written to the database but never ordered on its own.
    double weight;        // how often it is ordered
    std::vector<Field> fields = {};
    std::vector<int> members = {}; // profiles
    double lumsum = 0;             // > 0: a special test
    const char *report = nullptr;  // the usual finding of a radiology or histopathology report
};

Field num(const char *name, const char *unit, double min, double max, int decimals, const char *alias = "")
{
    return Field{name, unit, min, max, decimals, 0, nullptr, nullptr, alias};
}
// A field answered from a list. Both limits are 0, so masters() writes no normal range for it.
Field pick(const char *name, const char *values)
{
    return Field{name, "", 0, 0, 0, 1, values, nullptr, ""};
}
// The formula text is only stored in TESTDET. patients() does not evaluate it: it takes the first
// field minus the second, so a formula of another shape needs a change there as well.
Field formula(const char *name, const char *unit, double min, double max, int decimals, const char *f)
{
    return Field{name, unit, min, max, decimals, 2, nullptr, f, ""};
}

// The place in the list is the field number, so the order must stay as it is and new entries
// belong at the end. The shorter counts are prefixes of the longest.
std::vector<Field> bloodCount(int fieldCount)
{
    // Field numbers as the cell counters write them: 1 HGB, 2 RBC, 3 HCT, 4 MCV, 5 MCH,
    // 6 MCHC, 8 WBC (cells/cumm), 14 platelets.
    std::vector<Field> f = {
        num("Haemoglobin", "g/dL", 12, 16, 1, "HB"),
        num("RBC Count", "mill/cumm", 4.2, 5.8, 2, "RBC"),
        num("Haematocrit (PCV)", "%", 36, 48, 1, "PCV"),
        num("MCV", "fL", 80, 100, 1, "MCV"),
        num("MCH", "pg", 27, 32, 1, "MCH"),
        num("MCHC", "g/dL", 32, 36, 1, "MCHC"),
        num("RDW-SD", "fL", 39, 46, 1, "RDW"),
        num("Total WBC Count", "/cumm", 4000, 11000, 0, "TLC"),
        num("Neutrophils", "%", 40, 75, 0, "N"),
        num("Lymphocytes", "%", 20, 45, 0, "L"),
        num("Mixed Cells", "%", 2, 10, 0, "M"),
        num("Eosinophils", "%", 1, 6, 0, "E"),
        num("Basophils", "%", 0, 1, 0, "B"),
        num("Platelet Count", "/cumm", 150000, 450000, 0, "PLT"),
        num("PDW", "fL", 9, 17, 1),
        num("PCT", "%", 0.17, 0.35, 2),
        num("Monocytes", "%", 2, 10, 0),
        num("P-LCR", "%", 13, 43, 1),
        num("Absolute Neutrophils", "/cumm", 2000, 7000, 0),
        num("RDW-CV", "%", 11.5, 14.5, 1),
        num("MPV", "fL", 7.5, 11.5, 1),
        num("Absolute Lymphocytes", "/cumm", 1000, 3000, 0),
        num("Absolute Eosinophils", "/cumm", 20, 500, 0),
        num("Absolute Monocytes", "/cumm", 200, 1000, 0),
    };
    // Keeps the first fieldCount entries: 20 ends with RDW-CV, 24 keeps them all. A larger count
    // would append fields with a null name, which masters() could not turn into a string.
    f.resize(size_t(fieldCount));
    return f;
}

// The ids have to be unique, and each id in a members list has to be in this same catalogue,
// because patients() looks members up through m_testIndex and uses the result as an index without
// checking it.
std::vector<Test> catalogue()
{
    const char *posNeg = "Negative|Positive";
    const char *reactive = "Non Reactive|Reactive";
    // The entries are filled by position. An entry that ends in "{}, 100" skips the members to
    // reach lumsum, and one with "{}, {}, 0" skips the fields, members and lumsum to reach the
    // report text.
    std::vector<Test> t = {
        {94, "Complete Blood Count", "CBC", 'P', 350, "H", 40, bloodCount(24)},
        {67, "Haemoglobin", "HB", 'P', 80, "H", 8, {num("Haemoglobin", "g/dL", 12, 16, 1, "HB")}},
        {162, "Blood Count (3-part)", "CBC3", 'P', 300, "H", 3, bloodCount(20)},
        {164, "Blood Count (5-part)", "CBC5", 'P', 450, "H", 3, bloodCount(24)},
        {1,
         "Blood Sugar Fasting",
         "FBS",
         'P',
         60,
         "B",
         26,
         {num("Blood Sugar Fasting", "mg/dL", 70, 110, 0, "FBS")}},
        {2,
         "Blood Sugar Post Prandial",
         "PPBS",
         'P',
         60,
         "B",
         16,
         {num("Blood Sugar PP", "mg/dL", 80, 140, 0, "PPBS")}},
        {3,
         "Blood Sugar Random",
         "RBS",
         'P',
         60,
         "B",
         10,
         {num("Blood Sugar Random", "mg/dL", 70, 140, 0, "RBS")}},
        {4, "Blood Urea", "UREA", 'P', 120, "B", 10, {num("Blood Urea", "mg/dL", 15, 40, 0, "UREA")}},
        {5,
         "Serum Creatinine",
         "CREAT",
         'P',
         150,
         "B",
         13,
         {num("Serum Creatinine", "mg/dL", 0.6, 1.3, 2, "CREAT")}},
        {6,
         "Serum Uric Acid",
         "URIC",
         'P',
         150,
         "B",
         6,
         {num("Serum Uric Acid", "mg/dL", 3.5, 7.2, 1, "UA")}},
        {7,
         "Total Cholesterol",
         "CHOL",
         'P',
         150,
         "B",
         5,
         {num("Total Cholesterol", "mg/dL", 130, 200, 0, "CHOL")}},
        {8, "Triglycerides", "TG", 'P', 180, "B", 4, {num("Triglycerides", "mg/dL", 60, 150, 0, "TG")}},
        {9, "HDL Cholesterol", "HDL", 'P', 200, "B", 2, {num("HDL Cholesterol", "mg/dL", 40, 60, 0, "HDL")}},
        {10,
         "LDL Cholesterol",
         "LDL",
         'P',
         200,
         "B",
         2,
         {num("LDL Cholesterol", "mg/dL", 60, 130, 0, "LDL")}},
        {11, "SGOT (AST)", "SGOT", 'P', 150, "B", 5, {num("SGOT", "U/L", 5, 40, 0, "SGOT")}},
        {12, "SGPT (ALT)", "SGPT", 'P', 150, "B", 6, {num("SGPT", "U/L", 5, 40, 0, "SGPT")}},
        {13,
         "Serum Bilirubin",
         "BIL",
         'P',
         150,
         "B",
         5,
         {num("Total Bilirubin", "mg/dL", 0.2, 1.2, 2, "TBIL"),
          num("Direct Bilirubin", "mg/dL", 0, 0.3, 2, "DBIL"),
          formula("Indirect Bilirubin", "mg/dL", 0.2, 0.9, 2, "B1-B2")}},
        {14,
         "Alkaline Phosphatase",
         "ALP",
         'P',
         180,
         "B",
         3,
         {num("Alkaline Phosphatase", "U/L", 40, 130, 0, "ALP")}},
        {15,
         "Total Proteins",
         "TP",
         'P',
         150,
         "B",
         2,
         {num("Total Proteins", "g/dL", 6, 8.3, 1, "TP"), num("Albumin", "g/dL", 3.5, 5.2, 1, "ALB"),
          formula("Globulin", "g/dL", 2, 3.5, 1, "B1-B2")}},
        {16, "ESR", "ESR", 'P', 80, "H", 9, {num("ESR (Westergren)", "mm/1st hr", 0, 20, 0, "ESR")}},
        {17,
         "Blood Group",
         "BG",
         'P',
         80,
         "S",
         6,
         {pick("Blood Group", "B|O|A|AB"), pick("Rh Factor", "Positive|Negative")}},
        {18,
         "Urine Routine",
         "URINE",
         'P',
         120,
         "C",
         14,
         {pick("Colour", "Pale Yellow|Yellow|Dark Yellow|Reddish"),
          pick("Appearance", "Clear|Slightly Turbid|Turbid"), num("Specific Gravity", "", 1.005, 1.03, 3),
          num("pH", "", 4.6, 8, 1), pick("Albumin", "Nil|Trace|+|++|+++"),
          pick("Sugar", "Nil|Trace|+|++|+++"), pick("Ketone Bodies", "Absent|Present"),
          pick("Bile Pigments", "Absent|Present"), num("Pus Cells", "/hpf", 0, 5, 0),
          num("Epithelial Cells", "/hpf", 0, 5, 0), num("Red Blood Cells", "/hpf", 0, 2, 0),
          pick("Crystals", "Absent|Calcium Oxalate|Uric Acid|Phosphates")}},
        {19,
         "Stool Routine",
         "STOOL",
         'P',
         120,
         "C",
         3,
         {pick("Colour", "Brown|Yellow|Green|Black"), pick("Consistency", "Formed|Semi Formed|Loose|Watery"),
          pick("Mucus", "Absent|Present"), pick("Occult Blood", "Negative|Positive"),
          pick("Ova / Cyst", "Not Seen|Seen"), num("Pus Cells", "/hpf", 0, 5, 0)}},
        {20,
         "Widal Test",
         "WIDAL",
         'P',
         180,
         "S",
         6,
         {pick("S. Typhi O", "1:20|1:40|1:80|1:160|1:320"), pick("S. Typhi H", "1:20|1:40|1:80|1:160|1:320"),
          pick("S. Paratyphi AH", "1:20|1:40|1:80|1:160"), pick("S. Paratyphi BH", "1:20|1:40|1:80|1:160")}},
        {21,
         "Glycosylated Haemoglobin (HbA1c)",
         "HBA1C",
         'P',
         450,
         "B",
         6,
         {num("HbA1c", "%", 4, 5.6, 1, "A1C"), num("Mean Blood Glucose", "mg/dL", 70, 115, 0, "MBG")}},
        {22, "TSH", "TSH", 'P', 350, "I", 4, {num("TSH", "microIU/mL", 0.35, 5.5, 2, "TSH")}},
        {23, "T3 Total", "T3", 'P', 250, "I", 1, {num("T3", "ng/dL", 80, 200, 0, "T3")}},
        {24, "T4 Total", "T4", 'P', 250, "I", 1, {num("T4", "microg/dL", 5, 12, 1, "T4")}},
        {25, "Serum Calcium", "CA", 'P', 200, "B", 3, {num("Serum Calcium", "mg/dL", 8.5, 10.5, 1, "CA")}},
        {26,
         "Serum Electrolytes",
         "ELEC",
         'P',
         400,
         "B",
         3,
         {num("Sodium", "mmol/L", 135, 145, 0, "NA"), num("Potassium", "mmol/L", 3.5, 5.1, 1, "K"),
          num("Chloride", "mmol/L", 98, 107, 0, "CL")}},
        {27, "Dengue NS1 Antigen", "NS1", 'P', 600, "S", 3, {pick("Dengue NS1 Antigen", posNeg)}, {}, 100},
        {28,
         "Malaria Parasite",
         "MP",
         'P',
         100,
         "H",
         5,
         {pick("Malaria Parasite", "Not Found|P. Vivax Seen|P. Falciparum Seen")}},
        {29, "HIV I & II Antibodies", "HIV", 'P', 400, "S", 3, {pick("HIV I & II", reactive)}},
        {30, "HBsAg", "HBSAG", 'P', 300, "S", 3, {pick("HBsAg", reactive)}},
        {31,
         "Vitamin D3 (25-OH)",
         "VITD",
         'P',
         1200,
         "I",
         2,
         {num("25-OH Vitamin D", "ng/mL", 30, 100, 1, "VITD")},
         {},
         250},
        {32,
         "Vitamin B12",
         "B12",
         'P',
         900,
         "I",
         2,
         {num("Vitamin B12", "pg/mL", 211, 911, 0, "B12")},
         {},
         200},
        {33,
         "Prothrombin Time",
         "PT",
         'P',
         300,
         "H",
         2,
         {num("Test", "sec", 11, 14, 1), num("Control", "sec", 11, 14, 1),
          num("INR", "", 0.8, 1.2, 2, "INR")}},
        {34, "C-Reactive Protein", "CRP", 'P', 350, "S", 4, {num("CRP", "mg/L", 0, 6, 1, "CRP")}},
        {35,
         "Urine Culture & Sensitivity",
         "UCS",
         'P',
         600,
         "M",
         2,
         {pick("Organism", "No Growth|E. coli|Klebsiella|Staphylococcus aureus"),
          pick("Colony Count", "<10^3 CFU/mL|10^5 CFU/mL"),
          pick("Sensitivity", "Not Applicable|Nitrofurantoin|Ciprofloxacin|Amikacin")},
         {},
         150},
        {40, "Lipid Profile", "LIPID", 'R', 600, "B", 8, {}, {7, 8, 9, 10}},
        {41, "Liver Function Test", "LFT", 'R', 700, "B", 7, {}, {13, 11, 12, 14, 15}},
        {42, "Kidney Function Test", "KFT", 'R', 650, "B", 6, {}, {4, 5, 6, 26}},
        {43, "Thyroid Profile", "THYROID", 'R', 700, "I", 6, {}, {23, 24, 22}},
        {50,
         "X-Ray Chest PA View",
         "CXR",
         'X',
         350,
         "",
         6,
         {},
         {},
         0,
         "Both lung fields are clear. Cardiac size is normal. Impression: Normal study."},
        {51,
         "X-Ray Knee AP & Lateral",
         "XKNEE",
         'X',
         450,
         "",
         2,
         {},
         {},
         0,
         "No fracture or dislocation. Joint spaces are maintained."},
        {52,
         "X-Ray Lumbar Spine",
         "XLS",
         'X',
         500,
         "",
         2,
         {},
         {},
         0,
         "Mild degenerative changes. No fracture."},
        {53,
         "USG Abdomen & Pelvis",
         "USGAP",
         'S',
         900,
         "",
         5,
         {},
         {},
         0,
         "Liver, gall bladder, pancreas, spleen and kidneys are normal. Impression: Normal study."},
        {54,
         "USG Obstetric",
         "USGOBS",
         'S',
         1000,
         "",
         2,
         {},
         {},
         0,
         "Single live intrauterine foetus. Placenta posterior. Liquor adequate."},
        {55,
         "USG Thyroid",
         "USGTHY",
         'S',
         800,
         "",
         1,
         {},
         {},
         0,
         "Both lobes of thyroid are normal in size and echotexture."},
        {56,
         "Biopsy (Small Specimen)",
         "BIOPSY",
         'H',
         1200,
         "",
         1,
         {},
         {},
         300,
         "Sections show chronic non-specific inflammation. No malignancy seen."},
        {57,
         "PAP Smear",
         "PAP",
         'H',
         600,
         "",
         2,
         {},
         {},
         0,
         "Negative for intraepithelial lesion or malignancy."},
    };
    // With one field a report passes through the same loop in masters() as a pathology test and
    // gets its TESTDET row. The empty name is replaced there by the template's file name.
    for (Test &x : t)
        if (x.type == 'X' || x.type == 'S' || x.type == 'H')
            x.fields = {Field{"", "", 0, 0, 0}}; // the report's one text field
    return t;
}

// The first-name and last-name lists are drawn from with a literal 30, so each must keep at least
// 30 entries, and entries beyond the 30th would not be picked until those draws change.
const char *const kMaleNames[] = {
    "Rahul",  "Amit",  "Suresh",  "Rajesh", "Vikram", "Arjun",   "Sanjay", "Anil",  "Ravi",  "Manoj",
    "Deepak", "Kiran", "Prakash", "Mohan",  "Ashok",  "Nitin",   "Vijay",  "Rohit", "Sunil", "Ganesh",
    "Harish", "Imran", "Joseph",  "Farhan", "Naveen", "Pradeep", "Sachin", "Tarun", "Yusuf", "Zubin"};
const char *const kFemaleNames[] = {
    "Priya", "Anita",  "Sunita", "Kavita", "Meena", "Pooja",  "Neha",  "Lakshmi", "Asha",  "Rekha",
    "Divya", "Shreya", "Geeta",  "Fatima", "Mary",  "Nisha",  "Radha", "Sneha",   "Usha",  "Vandana",
    "Aarti", "Bhavna", "Chitra", "Deepa",  "Esha",  "Farida", "Jyoti", "Komal",   "Leela", "Mansi"};
const char *const kLastNames[] = {"Sharma",   "Patel",  "Iyer",      "Reddy",  "Nair",    "Khan",
                                  "Singh",    "Gupta",  "Das",       "Rao",    "Mehta",   "Joshi",
                                  "Kulkarni", "Pillai", "Fernandes", "Shaikh", "Menon",   "Chopra",
                                  "Bose",     "Verma",  "Desai",     "Kapoor", "Pandey",  "Mishra",
                                  "Naidu",    "Thomas", "Banerjee",  "Jain",   "Agarwal", "Saxena"};
// The employees take their city from the first three entries; doctors, centres and patients draw
// from the whole list.
const char *const kCities[] = {"Pune",     "Mumbai",     "Nashik", "Thane",   "Satara",
                               "Kolhapur", "Aurangabad", "Nagpur", "Solapur", "Sangli"};
const char *const kStreets[] = {"MG Road",      "Station Road", "Gandhi Nagar", "Shivaji Nagar",
                                "Nehru Colony", "Market Yard",  "Camp Area",    "Model Colony",
                                "Civil Lines",  "Tilak Road",   "Laxmi Road",   "Ambedkar Chowk"};
// The draws use below(3), so the order matters: the first three names are the ones written as the
// user of a row.
const char *const kUsers[] = {"admin", "reception", "reception2", "lab"};
// Indexed by month - 1. A fixed table keeps the dates inside the bill keys in English whatever the
// locale.
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Taking the array by reference keeps its length in the type, so passing a plain pointer does not
// compile instead of giving a wrong count.
template <typename T, size_t N> constexpr int countOf(T (&)[N])
{
    return int(N);
}

// Rounds to the nearest ten, halves away from zero: 122.5 becomes 120, 175 becomes 180 and -175
// becomes -180.
double round10(double v)
{
    return std::round(v / 10.0) * 10.0;
}

// Doctor ids run from 1 in the order of m_doctors, so the doctor with id k is at index k - 1.
struct Doctor
{
    std::string name;
};

struct Centre
{
    // Also the position in m_centres plus one; patients() depends on this when it turns outside
    // ids into indexes.
    int id;
    std::string name;
    bool outside;
    std::vector<double> rate; // per catalogue index; < 0 = the test's own rate
};

// A payment that falls after the registration. It waits in m_later until the generated days reach
// its date, so AMOUNTPAID is filled roughly in the order of time and not patient by patient.
struct Payment
{
    QDate date;
    qint64 patientId;
    // Negative for a refund.
    double amount;
    int minute; // of the day
    // Orders by date, then minute, then patient. Used through std::greater it turns the priority
    // queue round, so that top() is the earliest payment and not the latest.
    bool operator>(const Payment &o) const
    {
        if (date != o.date)
            return date > o.date;
        if (minute != o.minute)
            return minute > o.minute;
        return patientId > o.patientId;
    }
};

// One document of the current patient, in memory only until its DOCHDR row and results are
// written. A profile becomes a header followed by one Doc for each member.
struct Doc
{
    int test; // catalogue index
    qint64 id;
    int profileId; // 0 single, -1 header, else the profile's test id
    // Zero for a profile's members: the whole price stands on the header, so the sum over the
    // documents counts it once.
    double rate;
    qint64 headerId; // the code's id (a member carries its header's)
};

// Fills an empty database. run() calls masters(), which writes the reference tables and leaves the
// tests, weights, doctors and centres in the members, and then patients(), which draws from them
// day by day. Both share m_rng, so a change to the master data also changes the patients. The
// options and counts are held by reference and must outlive the object.
class Generator
{
public:
    // The odd multiplier sets neighbouring seeds far apart, and the added 7 gives seed 0 a state
    // other than zero.
    Generator(sqlite3 *db, const Options &o, Counts &c)
        : m_db(db), m_o(o), m_c(c), m_rng{o.seed * 0x2545F4914F6CDD1Dull + 7}
    {
    }

    void run();

private:
    void masters();
    void patients();
    void flushPayments(const QDate &upTo);

    sqlite3 *m_db;
    const Options &m_o;
    Counts &m_c;
    Rng m_rng;
    std::vector<Test> m_tests;
    std::vector<int> m_testIndex; // test id -> catalogue index
    // Parallel to m_cumulative: entry n holds the catalogue index of a test and m_cumulative[n]
    // the sum of the weights up to and including it.
    std::vector<int> m_orderable;
    std::vector<double> m_cumulative;
    std::vector<Doctor> m_doctors;
    std::vector<Centre> m_centres;
    std::priority_queue<Payment, std::vector<Payment>, std::greater<Payment>> m_later;
    // A member because patients() and flushPayments() both write payments and must share one
    // statement and one id counter. It exists only while patients() runs.
    std::unique_ptr<Statement> m_payment;
    qint64 m_paymentId = 0;
};

// The shipped result layout a pathology test prints on: narrative texts on FORMAT02, long lists of
// short results (urine, stool) on the compact FORMAT03, the rest on the standard FORMAT01.
std::string pathologyFormat(const Test &t)
{
    // True for an empty list too, which is why the second test below also asks for at least one
    // field.
    const bool texts =
        std::all_of(t.fields.begin(), t.fields.end(), [](const Field &f) { return f.max <= 0; });
    // The length is tested first and wins over the kind of field. The 12 fields of the urine test
    // give FORMAT03, while the 6 of the stool test fall through to FORMAT01.
    if (t.fields.size() > 8)
        return "FORMAT03";
    // Lists of predefined values have no range either, so the type of the first field sets them
    // apart: the Widal test starts with type 1 and goes on to FORMAT01.
    if (texts && !t.fields.empty() && t.fields.front().type == 0)
        return "FORMAT02";
    return "FORMAT01";
}

// Must run before patients(), which reads the vectors filled here. The ids are counted in the code
// and not read back from SQLite, so that dependent rows can be written straight away.
void Generator::masters()
{
    m_tests = catalogue();
    int maxId = 0;
    for (const Test &t : m_tests)
        maxId = std::max(maxId, t.id);
    // A direct table from id to position: the highest id, 164, gives 165 entries, and ids that no
    // test uses stay at -1.
    m_testIndex.assign(size_t(maxId + 1), -1);
    for (size_t k = 0; k < m_tests.size(); ++k)
        m_testIndex[size_t(m_tests[k].id)] = int(k);

    Statement test(
        m_db,
        "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, TESTMST_Rate, "
        "TESTMST_ReportHeading, TESTMST_Alias, TESTMST_TestCost, TESTMST_Percentage, TESTMST_Lumsum, "
        "Comments, "
        "Active, TESTMST_Companyid, TESTMST_TestType, SpecialTest) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement field(m_db, "INSERT INTO TESTDET VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement value(m_db, "INSERT INTO PREDEFVAL VALUES (?,?,?,?)");
    Statement member(m_db, "INSERT INTO PROFDET VALUES (?,?)");
    Statement templateRow(
        m_db,
        "INSERT INTO TEST_Format_DET (TEST_TestMasterID, TEST_FormatSrNo, TEST_FieldName) VALUES (?,?,?)");
    Statement reg(m_db, "INSERT INTO TESTREGISTER VALUES (?,?)");
    // These run on across all tests. A PREDEFVAL row names its field by fieldId, while fieldNo
    // below starts again at 1 for each test.
    qint64 fieldId = 0, valueId = 0;
    for (const Test &t : m_tests) {
        // A one-letter string with its terminator, because the binding methods take text and not a
        // single char.
        const char type[2] = {t.type, 0};
        const bool radiology = t.type == 'X' || t.type == 'S' || t.type == 'H';
        // Only layouts, letterheads and templates that an installation ships, so every report prints.
        const std::string printFormat = t.type == 'X'                              ? "FORMATXRAY"
                                        : t.type == 'S'                            ? "FORMATSONO"
                                        : t.type == 'H'                            ? "FORMATHISTO"
                                        : t.type == 'R'                            ? "FORMAT01"
                                        : t.id == 94 || t.id == 162 || t.id == 164 ? "FORMAT15"
                                                                                   : pathologyFormat(t);
        const std::string templateName = t.type == 'X'   ? "XRAY CHEST PA.docx"
                                         : t.type == 'S' ? "USG ABDOMEN.docx"
                                                         : "HISTOPATHOLOGY.docx";
        test.i(1, t.id)
            .s(2, t.name)
            .s(3, std::string(type))
            .s(4, printFormat)
            .r(5, t.rate)
            .s(6, t.name)
            .s(7, t.alias)
            .r(8, round10(t.rate * 0.35))
            .r(9, t.type == 'R' ? 0 : 10)
            .r(10, t.lumsum)
            .s(11, "")
            .s(12, "Y")
            .i(13, 1)
            .s(14, t.category)
            .s(15, t.lumsum > 0 ? "S" : "R")
            .run();
        int fieldNo = 0;
        for (const Field &f : t.fields) {
            ++fieldNo;
            ++fieldId;
            const std::string fieldName = radiology ? templateName : std::string(f.name);
            field.i(1, fieldId).i(2, t.id).i(3, fieldNo).s(4, fieldName).i(5, f.type);
            // Writes the range as the reader sees it: 12 and 16 with one decimal give "12.0 -
            // 16.0". A max of 0 means no range, and the text is left empty.
            if (f.max > 0)
                field.s(6, format("%.*f - %.*f", f.decimals, f.min, f.decimals, f.max));
            else
                field.s(6, "");
            // Parameter 10 is 0 for predefined values and reports and 1 for typed and formula
            // fields. The upper limit comes before the lower one, in 12 and 13.
            field.s(7, "")
                .s(8, "")
                .i(9, 0)
                .i(10, f.type == 1 || radiology ? 0 : 1)
                .i(11, 0)
                .r(12, f.max)
                .r(13, f.min);
            if (radiology)
                field.s(14, std::string(t.report));
            else
                field.s(14, "");
            field.s(15, f.alias).s(16, f.unit).s(17, f.formula ? f.formula : "").run();
            if (f.type == 1) {
                int no = 0;
                const char *p = f.values;
                // Splits the list at the bars. For "B|O|A|AB" p moves past each value and its bar;
                // the last value has no bar, so p stops on the terminator and the loop ends after
                // four rows, numbered from 1.
                while (*p) {
                    const char *end = std::strchr(p, '|');
                    const size_t len = end ? size_t(end - p) : std::strlen(p);
                    value.i(1, ++valueId).i(2, fieldId).i(3, ++no).s(4, std::string(p, len)).run();
                    p += len + (end ? 1 : 0);
                }
            }
            // Registers a field only when it has an alias and is among the first three. The
            // complete blood count gives rows for HB, RBC and PCV and none for the aliases after
            // them.
            if (f.alias[0] && fieldNo <= 3 && !radiology)
                reg.i(1, t.id).i(2, fieldNo).run();
        }
        for (int m : t.members)
            member.i(1, t.id).i(2, m).run();
        if (radiology)
            templateRow.i(1, t.id).i(2, 1).s(3, templateName).run();
        // Extends the running sum: the first weights 40, 8, 3 and 3 give 40, 48, 51 and 54.
        // patients() finds a test by searching this list, so it must keep rising, which is why
        // tests without a positive weight are left out.
        if (t.weight > 0) {
            m_orderable.push_back(m_testIndex[size_t(t.id)]);
            m_cumulative.push_back((m_cumulative.empty() ? 0 : m_cumulative.back()) + t.weight);
        }
    }
    m_c.tests = qint64(m_tests.size());

    Statement narration(m_db, "INSERT INTO NARRATIONS VALUES (?,?)");
    const char *const narrations[] = {"Kindly correlate clinically.", "Repeat test advised after one week.",
                                      "Sample haemolysed; fresh sample requested.",
                                      "Values confirmed on repeat analysis.",
                                      "Please consult your physician with this report."};
    for (int k = 0; k < countOf(narrations); ++k)
        narration.i(1, k + 1).s(2, narrations[k]).run();

    Statement group(m_db, "INSERT INTO LABELGROUP VALUES (?,?,?,?,?)");
    Statement groupMember(m_db, "INSERT INTO GROUPDET VALUES (?,?)");
    struct LabelGroup
    {
        const char *name;
        const char *prefix;
        std::vector<int> tests;
    };
    // The numbers are test ids, not catalogue indexes, so they must follow any change of an id in
    // catalogue(). Profiles and radiology or histopathology reports belong to no group.
    const LabelGroup groups[] = {
        {"EDTA", "E", {94, 67, 162, 164, 16, 17, 21, 28}},
        {"Serum", "S", {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 22, 23, 24, 25, 26, 29, 30, 31, 32, 34}},
        {"Fluoride", "F", {1, 2, 3}},
        {"Urine", "U", {18, 35}},
        {"Citrate", "C", {33}}};
    int groupId = 0;
    for (const LabelGroup &g : groups) {
        group.i(1, ++groupId).s(2, g.name).s(3, "Y").i(4, 1).s(5, g.prefix).run();
        for (int t : g.tests)
            groupMember.i(1, groupId).i(2, t).run();
    }

    Statement employee(
        m_db,
        "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name, EMPLOYEE_City, EMPLOYEE_MobileNo, "
        "EMPLOYEE_DateofJoining, EMPLOYEE_Status, EMPLOYEE_Gender, EMPLOYEE_Qualification, EMPLOYEE_Salary, "
        "EMPLOYEE_SalaryType, EMPLOYEE_Companyid) VALUES (?,?,?,?,?,?,?,?,?,?,1)");
    // The ids 1 to 10 matter beyond this table: patients() draws a number from the same range for
    // parameter 12 of each DOCHDR row that has pathology results. The first three are the
    // pathologists, at a fixed salary; the others earn 18000 to 27000.
    for (int k = 1; k <= 10; ++k) {
        const bool male = m_rng.chance(0.4);
        employee.i(1, k)
            .s(2, std::string(male ? kMaleNames[m_rng.below(30)] : kFemaleNames[m_rng.below(30)]) + " " +
                      kLastNames[m_rng.below(30)])
            .s(3, kCities[m_rng.below(3)])
            .s(4, format("98%08d", m_rng.below(100000000)))
            .s(5, format("20%02d-%02d-01 00:00:00", 5 + m_rng.below(15), 1 + m_rng.below(12)))
            .i(6, m_rng.below(2))
            .i(7, male ? 1 : 0)
            .s(8, k <= 3 ? "MD Pathology" : "DMLT")
            .r(9, k <= 3 ? 60000 : 18000 + 1000 * m_rng.below(10))
            .s(10, "N")
            .run();
    }

    // One doctor for every 1500 patients, but at least 15 and at most 600: 10000 patients give 15,
    // 100000 give 66 and a million give 600.
    const qint64 doctorCount = std::clamp<qint64>(m_o.patients / 1500, 15, 600);
    Statement doctor(
        m_db,
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Qualification, DOCTOR_Address1, DOCTOR_City, "
        "DOCTOR_State, DOCTOR_Country, DOCTOR_Pincode, DOCTOR_Telno, DOCTOR_MobileNo, DOCTOR_Email, "
        "OFFICE_Address1, OFFICE_City, DOCTOR_Commission, DOCTOR_xCommission, DOCTOR_SCommission, "
        "DOCTOR_RCommission, DOCTOR_HCommission, DOCTOR_Permanent, DOCTOR_Companyid) "
        "VALUES (?,?,?,?,?,'Maharashtra','India',?,?,?,?,?,?,?,?,?,?,?,?,1)");
    const char *const degrees[] = {
        "MBBS", "MBBS, MD (Medicine)", "MBBS, MS (Surgery)", "MBBS, DGO", "MBBS, DCH", "BAMS", "BHMS"};
    for (qint64 k = 1; k <= doctorCount; ++k) {
        const bool male = m_rng.chance(0.6);
        const char *first = male ? kMaleNames[m_rng.below(30)] : kFemaleNames[m_rng.below(30)];
        const char *last = kLastNames[m_rng.below(30)];
        Doctor d{format("Dr %s %s", first, last)};
        const char *city = kCities[m_rng.below(countOf(kCities))];
        // One of 0, 5, 10, 15 and 20; the commission columns hold either this value or half of it.
        const double commission = double(5 * m_rng.below(5));
        std::string email =
            m_rng.chance(0.5) ? format("dr.%s.%s%lld@example.com", first, last, k) : std::string();
        // The cast to unsigned char in the parameter is needed because tolower is undefined for
        // negative char values.
        std::transform(email.begin(), email.end(), email.begin(),
                       [](unsigned char ch) { return char(std::tolower(ch)); });
        doctor.i(1, k)
            .s(2, d.name)
            .s(3, degrees[m_rng.below(countOf(degrees))])
            .s(4, format("%d, %s", 1 + m_rng.below(200), kStreets[m_rng.below(countOf(kStreets))]))
            .s(5, city)
            .s(6, format("41%04d", m_rng.below(10000)))
            .s(7, format("020-%08d", m_rng.below(100000000)))
            .s(8, format("9%09d", m_rng.below(1000000000)))
            .s(9, email)
            .s(10, format("%s Clinic, %s", last, kStreets[m_rng.below(countOf(kStreets))]))
            .s(11, city)
            .r(12, commission)
            .r(13, commission / 2)
            .r(14, commission / 2)
            .r(15, commission)
            .r(16, commission / 2)
            .s(17, k <= doctorCount * 9 / 10 ? "Y" : "N")
            .run();
        // Pushed in the order of the ids, which keeps index k - 1 for id k. The name was copied
        // when it was bound, so the object can be moved from here.
        m_doctors.push_back(std::move(d));
    }
    m_c.doctors = doctorCount;

    // One centre for every 25000 patients, between 4 and 120. The loop adds three outside
    // laboratories, so a million patients give 40 + 3 rows.
    const int centreCount = int(std::clamp<qint64>(m_o.patients / 25000, 4, 120));
    Statement centre(m_db, "INSERT INTO COLLECTIONCENTER VALUES (?,?,?,?,?,'Maharashtra',?,?,?,?,1,?,?)");
    Statement rate(m_db, "INSERT INTO RATELIST VALUES (?,?,?,?)");
    for (int k = 1; k <= centreCount + 3; ++k) {
        // The outside laboratories come last, so the indexes below the number of own centres are
        // exactly the own centres and a patient can be placed with a single draw.
        const bool outside = k > centreCount;
        const char *city = kCities[m_rng.below(countOf(kCities))];
        // Every test starts at -1, the mark for no own rate. An outside laboratory picks its name
        // by (k * 7) % 30; as 7 and 30 share no factor, three ids in a row get three different
        // names.
        Centre c{k,
                 outside  ? format("%s Reference Laboratory", kLastNames[(k * 7) % 30])
                 : k == 1 ? std::string("Main Laboratory")
                          : format("%s Collection Centre %d", city, k),
                 outside, std::vector<double>(m_tests.size(), -1.0)};
        centre.i(1, k)
            .s(2, c.name)
            .s(3, format("%d, %s", 1 + m_rng.below(200), kStreets[m_rng.below(countOf(kStreets))]))
            .s(4, "")
            .s(5, city)
            .s(6, "West")
            .s(7, format("41%04d", m_rng.below(10000)))
            .s(8, m_rng.chance(0.6) ? format("centre%d@example.com", k) : std::string())
            .s(9, format("020-%08d", m_rng.below(100000000)))
            .r(10, outside ? 0 : 10)
            .i(11, outside ? 1 : 0)
            .run();
        for (size_t t = 0; t < m_tests.size(); ++t) {
            const Test &test = m_tests[t];
            double r = -1;
            if (outside && test.type == 'P' && (test.lumsum > 0 || test.category[0] == 'I'))
                r = round10(test.rate * m_rng.between(0.45, 0.65));
            else if (!outside && k > 1 && m_rng.chance(0.5))
                r = round10(test.rate * m_rng.between(0.75, 0.95));
            if (r >= 0) {
                // The row and the entry in c.rate are written together, so the price a patient is
                // charged later is the one in RATELIST.
                rate.i(1, k).i(2, test.id).r(3, r).r(4, outside ? 0 : double(5 * m_rng.below(3))).run();
                c.rate[t] = r;
            }
        }
        m_centres.push_back(std::move(c));
    }
    m_c.centres = centreCount + 3;
}

// Writes the waiting payments dated up to and including upTo, earliest first. patients() calls it
// at the start of each day and once after the last. A refund dated on the day of registration is
// queued after that day's call and so goes out with the next one. m_payment must exist by then.
void Generator::flushPayments(const QDate &upTo)
{
    while (!m_later.empty() && m_later.top().date <= upTo) {
        // Copied, because the reference from top() is no longer valid after pop().
        const Payment p = m_later.top();
        m_later.pop();
        const std::string day = p.date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        m_payment->i(1, ++m_paymentId)
            .i(2, p.patientId)
            .s(3, day + " 00:00:00")
            .r(4, p.amount)
            .s(5, kUsers[m_rng.below(3)])
            .s(6, format("%s %02d:%02d:%02d", day.c_str(), p.minute / 60, p.minute % 60, m_rng.below(60)))
            .run();
        ++m_c.payments;
    }
}

// Goes through the days from first to last and writes for each patient the registration, the
// documents with their results, the payment and perhaps bills. The ids are plain counters that
// rise with time, so the rows arrive sorted by id, which the later building of the indexes profits
// from.
void Generator::patients()
{
    Statement patient(
        m_db,
        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Address1, PATIENT_Address2, PATIENT_Age, "
        "PATIENT_SampleCollected, PATIENT_City, PATIENT_Country, PATIENT_State, PATIENT_Pincode, "
        "PATIENT_Region, "
        "PATIENT_Telno, PATIENT_Gender, PATIENT_Date, Sample_Date, PATIENT_Doctorid, PATIENT_Companyid, "
        "Doctorid2, "
        "labno, Wardno, HospType, blnCommission, TotalAmount, EmergencyCharges, EmergencyChargesPecent, "
        "Discount, "
        "PATIENT_AmountPaid, Remarks, userid, CurrentDate) "
        "VALUES (?,?,?,?,?,?,?,?,'Maharashtra',?,'',?,?,?,?,?,1,?,?,?,?,?,?,?,?,?,?,'',?,?)");
    Statement header(m_db, "INSERT INTO DOCHDR VALUES (?,?,?,?,'',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement detail(m_db, "INSERT INTO DOCDET VALUES (?,?,?,?,?)");
    Statement outside(m_db, "INSERT INTO TSTOUTSIDE VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    Statement bill(m_db, "INSERT INTO PATIENT_BILL_DETAILS VALUES "
                         "(?,?,?,?,?,NULL,?,?,?,?,?,'Maharashtra',?,'',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    m_payment = std::make_unique<Statement>(m_db, "INSERT INTO AMOUNTPAID VALUES (?,?,?,?,?,?)");

    // Without an end date the data end today, so the same seed gives other dates on another day.
    // Set endDate where runs must match.
    const QDate end = m_o.endDate.isValid() ? m_o.endDate : QDate::currentDate();
    // At least one year, with both ends included: for one year an end of 31 December gives a start
    // of 1 January.
    const QDate start = end.addYears(-std::max(1, m_o.years)).addDays(1);
    const qint64 days = start.daysTo(end) + 1;

    // Fewer registrations on Sundays, and a laboratory that grows over the years.
    std::vector<double> weight(static_cast<size_t>(days));
    double total = 0;
    for (qint64 d = 0; d < days; ++d) {
        const QDate day = start.addDays(d);
        // A weekday weighs 1.0 on the first day and rises to just under 1.5 on the last; a Sunday
        // gets 35 per cent of that. Only the share in the total counts.
        weight[size_t(d)] = (day.dayOfWeek() == 7 ? 0.35 : 1.0) * (1.0 + 0.5 * double(d) / double(days));
        total += weight[size_t(d)];
    }

    std::vector<int> outsideLabs;
    for (const Centre &c : m_centres)
        if (c.outside)
            outsideLabs.push_back(c.id - 1);
    // The outside laboratories stand at the end of m_centres, so this is both the number of own
    // centres and the first index that is not one.
    const int normalCentres = int(m_centres.size() - outsideLabs.size());

    qint64 patientId = 0, docId = 0, billId = 0;
    // The -1 here and in finYear matches no real month or year, so the first day starts both
    // numberings.
    int labno = 0, labMonth = -1;
    int finYear = -1;
    std::array<qint64, 5> billNo{}; // P X S H A
    // The position of a letter is its slot in billNo. P, X, S and H are the test types; A stands
    // for the all-in-one bill.
    const char billCategories[] = {'P', 'X', 'S', 'H', 'A'};
    double cumulative = 0;
    std::vector<Doc> docs;
    std::vector<int> chosen;
    std::vector<double> values;

    for (qint64 d = 0; d < days; ++d) {
        const QDate day = start.addDays(d);
        cumulative += weight[size_t(d)];
        // The target is the total reached by the end of this day, and today is what is still
        // lacking. Rounding the running total keeps errors from piling up: targets of 2.4, 4.8 and
        // 7.2 round to 2, 5 and 7 and give days of 2, 3 and 2. The last day takes the exact number
        // asked for, whatever the floating-point sum came to.
        const qint64 upTo =
            d + 1 == days ? m_o.patients : qint64(std::llround(double(m_o.patients) * cumulative / total));
        const qint64 today = upTo - patientId;
        const std::string iso = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        const std::string isoDate = iso + " 00:00:00";
        const std::string docPrefix = day.toString(QStringLiteral("ddMMyyyy")).toStdString();
        const std::string shown = format("%02d-%s-%04d", day.day(), kMonths[day.month() - 1], day.year());
        const qint64 age = day.daysTo(end); // days before the end of the data
        // The lab number starts again at 1 each month. Comparing the month alone is enough because
        // the days follow one another without gaps.
        if (day.month() != labMonth) {
            labMonth = day.month();
            labno = 0;
        }
        // The bill numbers restart with the financial year in April: January to March still belong
        // to the year before.
        const int fy = day.month() >= 4 ? day.year() : day.year() - 1;
        if (fy != finYear) {
            finYear = fy;
            billNo.fill(0);
        }
        // Done before the day's registrations so that older payments get lower ids than today's.
        flushPayments(day);

        for (qint64 j = 0; j < today; ++j) {
            ++patientId;
            ++labno;
            // Spreads the day's patients evenly from 8:00 to 20:00: four patients arrive at 8:00,
            // 11:00, 14:00 and 17:00.
            const int minute = 8 * 60 + int(j * 12 * 60 / std::max<qint64>(today, 1));
            const std::string now =
                format("%s %02d:%02d:%02d", iso.c_str(), minute / 60, minute % 60, m_rng.below(60));

            const bool male = m_rng.chance(0.48);
            const char *first = male ? kMaleNames[m_rng.below(30)] : kFemaleNames[m_rng.below(30)];
            const char *last = kLastNames[m_rng.below(30)];
            const std::string name = format("%s %s", first, last);
            // About 8 per cent are children of 0 to 11 years; the rest are 14 to 85.
            const int years = m_rng.chance(0.08) ? m_rng.below(12) : 14 + m_rng.below(72);
            // Three parts divided by semicolons, the first being the years: 35 gives "35;0;0". In
            // the first year of life the middle part holds 1 to 11 instead, as in "0;5;0".
            const std::string ageText =
                years == 0 ? format("0;%d;0", 1 + m_rng.below(11)) : format("%d;0;0", years);
            const std::string sex = male ? "Male" : "Female";
            const char *city = kCities[m_rng.below(countOf(kCities))];
            std::string email;
            if (m_rng.chance(0.2)) {
                email = format("%s.%s%lld@example.com", first, last, patientId % 1000);
                std::transform(email.begin(), email.end(), email.begin(),
                               [](unsigned char ch) { return char(std::tolower(ch)); });
            }
            // 15 per cent come without a doctor, index -1 and id 0. Squaring the draw favours the
            // low indexes: half of the draws are below 0.5 and so fall in the first quarter of the
            // doctors, which gives a few of them many patients.
            const int doctorIndex =
                m_rng.chance(0.15) ? -1 : int(double(m_doctors.size()) * std::pow(m_rng.unit(), 2.0));
            const qint64 doctorId = doctorIndex < 0 ? 0 : doctorIndex + 1;
            const qint64 doctor2 =
                doctorId && m_rng.chance(0.05) ? 1 + m_rng.below(int(m_doctors.size())) : 0;
            // The second draw can pick the main laboratory too, so its share is above 55 per cent:
            // with 4 own centres it is 0.55 + 0.45 / 4, about 66.
            const int centreIndex = m_rng.chance(0.55) ? 0 : m_rng.below(normalCentres);
            const Centre &centre = m_centres[size_t(centreIndex)];
            // One draw settles both the kind of patient and the ward, so that only the IPD tenth
            // gets a ward number.
            const double hosp = m_rng.unit();
            const char *hospType = hosp < 0.85 ? "OPD" : hosp < 0.95 ? "IPD" : "";
            const std::string ward =
                hosp >= 0.85 && hosp < 0.95 ? format("W-%d", 1 + m_rng.below(20)) : std::string();
            const bool commission = doctorId != 0 && m_rng.chance(0.7);
            const std::string address =
                format("%d, %s", 1 + m_rng.below(300), kStreets[m_rng.below(countOf(kStreets))]);
            const std::string phone = format("%d%09d", 7 + m_rng.below(3), m_rng.below(1000000000));
            const std::string pincode = format("41%04d", m_rng.below(10000));

            // The ordered items: single tests, profiles, reports; no test twice.
            static const double itemShare[] = {0.20, 0.22, 0.20, 0.14, 0.10, 0.06, 0.04, 0.03, 0.01};
            // Walks down the shares until the rest of u falls inside one: 0.50 - 0.20 - 0.22
            // leaves 0.08, below the third share, so three items. The shares add up to 1; should
            // rounding leave a remainder, the count ends at 10.
            double u = m_rng.unit();
            int items = 1;
            for (double share : itemShare) {
                if (u < share)
                    break;
                u -= share;
                ++items;
            }
            chosen.clear();
            // The limit on attempts ends the loop when most draws clash, so a patient may get
            // fewer items than drawn. The first draw has nothing to clash with, so there is at
            // least one.
            for (int attempt = 0; int(chosen.size()) < items && attempt < items * 4; ++attempt) {
                const double x = m_rng.unit() * m_cumulative.back();
                // Finds the first running sum above x, so each test is hit in proportion to its
                // weight: with sums of 40, 48 and 51, an x of 45 picks the second test. x stays
                // below the last sum, so the search does not run off the end.
                const int k = m_orderable[size_t(
                    std::upper_bound(m_cumulative.begin(), m_cumulative.end(), x) - m_cumulative.begin())];
                bool clash = false;
                for (int c : chosen) {
                    const Test &a = m_tests[size_t(c)];
                    const Test &b = m_tests[size_t(k)];
                    // Refuses the same test twice and a test together with a profile that contains
                    // it. Two profiles are not compared by their members: the present ones share
                    // none, and new ones that did would give the patient that member twice.
                    clash = clash || c == k ||
                            std::find(a.members.begin(), a.members.end(), b.id) != a.members.end() ||
                            std::find(b.members.begin(), b.members.end(), a.id) != b.members.end();
                }
                if (!clash)
                    chosen.push_back(k);
            }

            docs.clear();
            double totalAmount = 0;
            for (int k : chosen) {
                const Test &t = m_tests[size_t(k)];
                // The centre's own rate if it has one; a negative value means the list price
                // applies.
                const double r = centre.rate[size_t(k)] >= 0 ? centre.rate[size_t(k)] : t.rate;
                totalAmount += r;
                // With docId at 100, a profile of four members takes 101 for its header (profileId
                // -1, full rate) and 102 to 105 for the members (the profile's id, rate 0,
                // headerId 101). A single test has profileId 0 and is its own header.
                const qint64 own = ++docId;
                docs.push_back({k, own, t.type == 'R' ? -1 : 0, r, own});
                for (int m : t.members)
                    docs.push_back({m_testIndex[size_t(m)], ++docId, t.id, 0, own});
            }
            const double emergency = m_rng.chance(0.03) ? (m_rng.chance(0.5) ? 100 : 200) : 0;
            // Rounded to tens, so 5 per cent of a small amount can come out as no discount: 60
            // gives 3 and then 0.
            const double discount = m_rng.chance(0.12) ? round10(totalAmount * m_rng.between(0.05, 0.2)) : 0;
            const double billAmount = totalAmount + emergency - discount;
            const double pay = m_rng.unit();
            // 75 per cent pay in full, 17 per cent about half, 8 per cent nothing yet. Half is
            // rounded to tens: 350 gives 180.
            const double paid = pay < 0.75 ? billAmount : pay < 0.92 ? round10(billAmount * 0.5) : 0;

            // The parameter numbers skip the literals in the statement, so 9 is the pincode
            // although it is the tenth column. The email goes into PATIENT_Country and the
            // centre's id into PATIENT_SampleCollected. Parameter 24 is the amount paid at
            // registration; later payments go to AMOUNTPAID only.
            patient.i(1, patientId)
                .s(2, name)
                .s(3, address)
                .s(4, "")
                .s(5, ageText)
                .i(6, centre.id)
                .s(7, city)
                .s(8, email)
                .s(9, pincode)
                .s(10, phone)
                .s(11, sex)
                .s(12, isoDate)
                .s(13, isoDate)
                .i(14, doctorId)
                .i(15, doctor2)
                .i(16, labno)
                .s(17, ward)
                .s(18, hospType)
                .s(19, commission ? "Y" : "N")
                .r(20, totalAmount)
                .r(21, emergency)
                .r(22, 0)
                .r(23, discount)
                .r(24, paid)
                .s(25, kUsers[m_rng.below(3)])
                .s(26, now)
                .run();
            ++m_c.patients;

            // Results are in for all but the last two days; most reports have been printed.
            const bool filled = age >= 2 || m_rng.chance(0.3);
            for (const Doc &doc : docs) {
                const Test &t = m_tests[size_t(doc.test)];
                const bool radiology = t.type == 'X' || t.type == 'S' || t.type == 'H';
                // The header of a profile carries the price, and the results stand on its members.
                const bool carriesResults = doc.profileId != -1;
                // Nothing is printed without results. Otherwise 5 per cent are still unprinted, 5
                // per cent of the rest were printed twice, and about 90 per cent once.
                const int prints = !filled || !carriesResults ? 0
                                   : m_rng.chance(0.05)       ? 0
                                   : m_rng.chance(0.05)       ? 2
                                                              : 1;
                // The code uses headerId, so a profile's header and members share one code while
                // each keeps its own document id.
                header.i(1, doc.id)
                    .s(2, format("%s-%lld", docPrefix.c_str(), doc.headerId))
                    .i(3, patientId)
                    .i(4, doctorId)
                    .s(5, isoDate)
                    .i(6, t.id)
                    .s(7, sex)
                    .s(8, ageText)
                    .i(9, centre.id)
                    .r(10, doc.rate)
                    .i(11, commission ? 1 : 0);
                // The null has to be bound explicitly, because a reset keeps the old bindings and
                // the number from the previous document would be written again.
                if (filled && carriesResults && !radiology)
                    header.i(12, 1 + m_rng.below(10));
                else
                    header.n(12);
                header.i(13, prints)
                    .s(14, filled && carriesResults ? "Y" : "N")
                    .i(15, doctor2)
                    .i(16, labno)
                    .s(17, ward)
                    .s(18, hospType)
                    .s(19, isoDate)
                    .s(20, kUsers[m_rng.below(3)])
                    .s(21, now)
                    .i(22, doc.profileId)
                    .s(23, doc.profileId == 0 ? "N" : "Y")
                    .run();
                ++m_c.documents;
                if (!carriesResults)
                    continue;

                if (radiology) {
                    // A report is one detail row that holds the whole text. While it is not
                    // filled, the same text is stored with a space at the end, so it differs from
                    // the text kept in TESTDET.
                    const std::string text = filled ? std::string(t.report) : std::string(t.report) + " ";
                    detail.i(1, doc.id).i(2, 1).s(3, "").i(4, t.id).s(5, text).run();
                    ++m_c.resultFields;
                    continue;
                }
                // Numeric results by field position, cleared for each document so that a formula
                // cannot read those of the previous test.
                values.assign(t.fields.size(), 0.0);
                for (size_t f = 0; f < t.fields.size(); ++f) {
                    const Field &field = t.fields[f];
                    std::string value;
                    if (filled) {
                        if (field.type == 1) {
                            // The usual value most of the time, else any other.
                            int options = 1;
                            // One more than the number of bars.
                            for (const char *p = field.values; *p; ++p)
                                options += *p == '|';
                            // The draw in the other 20 per cent covers the whole list, the first
                            // value included: "Negative|Positive" comes out positive in about 10
                            // per cent of the results.
                            int choice = m_rng.chance(0.8) ? 0 : m_rng.below(options);
                            const char *p = field.values;
                            // Skips one bar for each step. strchr cannot return null here, because
                            // choice is below the number of values.
                            while (choice-- > 0)
                                p = std::strchr(p, '|') + 1;
                            const char *e = std::strchr(p, '|');
                            value.assign(p, e ? size_t(e - p) : std::strlen(p));
                        } else {
                            double v;
                            // A formula needs the first two results, so it is computed only from
                            // the third field on, and from their unrounded values. The floor at 0
                            // covers a first value smaller than the second.
                            if (field.type == 2 && f >= 2)
                                v = std::max(0.0, values[0] - values[1]);
                            else {
                                const double span = field.max - field.min;
                                // 82 per cent lie in the normal range, 9 per cent above and 9
                                // below. For 12 to 16 the span is 4, so high values reach up to
                                // 18.4 and low ones down to 10.4; the floor keeps results from
                                // going negative.
                                v = m_rng.chance(0.82) ? m_rng.between(field.min, field.max)
                                    : m_rng.chance(0.5)
                                        ? field.max + span * m_rng.between(0, 0.6)
                                        : std::max(0.0, field.min - span * m_rng.between(0, 0.4));
                            }
                            values[f] = v;
                            value = format("%.*f", field.decimals, v);
                        }
                    }
                    // Written for unfilled documents too, with an empty value, so each field of an
                    // ordered test has its DOCDET row.
                    detail.i(1, doc.id).i(2, int(f) + 1).s(3, value).i(4, t.id).s(5, "").run();
                    ++m_c.resultFields;
                }
                // Special tests are often sent to an outside laboratory.
                if (t.lumsum > 0 && !outsideLabs.empty() && m_rng.chance(0.4)) {
                    // Only pathology tests get this far, as reports leave the loop above; a
                    // special test among the reports is therefore not sent out.
                    const Centre &lab =
                        m_centres[size_t(outsideLabs[size_t(m_rng.below(int(outsideLabs.size())))])];
                    // The outside laboratory's rate, with the -1 for no rate turned into 0. It is
                    // the laboratory's own price and not the amount the patient is charged.
                    outside.i(1, patientId)
                        .s(2, name)
                        .i(3, t.id)
                        .s(4, t.name)
                        .r(5, std::max(0.0, lab.rate[size_t(doc.test)]))
                        .i(6, lab.id)
                        .s(7, lab.name)
                        .s(8, isoDate)
                        .s(9, kUsers[m_rng.below(3)])
                        .s(10, isoDate)
                        .s(11, format("%02d:%02d:%02d", minute / 60, minute % 60, m_rng.below(60)))
                        .run();
                }
            }

            // The payment at registration, and the rest (or a refund) some days later.
            m_payment->i(1, ++m_paymentId)
                .i(2, patientId)
                .s(3, isoDate)
                .r(4, paid)
                .s(5, kUsers[m_rng.below(3)])
                .s(6, now)
                .run();
            // Counted for every patient, because the row is written even when nothing was paid and
            // its amount is 0.
            ++m_c.payments;
            // The remaining 15 per cent, and payments that would fall after the last day, are
            // never settled. They leave the open dues in the data.
            if (paid < billAmount && m_rng.chance(0.85)) {
                const QDate later = day.addDays(1 + m_rng.below(15));
                if (later <= end)
                    m_later.push({later, patientId, billAmount - paid, 8 * 60 + m_rng.below(12 * 60)});
            } else if (paid > 0 && m_rng.chance(0.02)) {
                // A refund of about 30 per cent, 0 to 4 days later: 500 paid gives -150. A partly
                // paid bill whose first draw failed can reach this branch as well.
                const QDate later = day.addDays(m_rng.below(5));
                if (later <= end)
                    m_later.push({later, patientId, -round10(paid * 0.3), 8 * 60 + m_rng.below(12 * 60)});
            }

            // Category bills: an all-in-one bill for a quarter of the patients, a pathology
            // or radiology bill for some.
            for (int cat = 0; cat < 5; ++cat) {
                const char letter = billCategories[cat];
                const double share = letter == 'A' ? 0.25 : letter == 'P' ? 0.08 : 0.3;
                bool any = false;
                for (const Doc &doc : docs) {
                    const Test &t = m_tests[size_t(doc.test)];
                    // An all-in-one bill lists single tests and profile headers but not the
                    // members, whose price is in the header. The other categories take single
                    // tests of their own type, so a profile appears only on the all-in-one bill.
                    any =
                        any || (letter == 'A' ? doc.profileId <= 0 : doc.profileId == 0 && t.type == letter);
                }
                // The draw happens only when there is something to bill, and a number is taken
                // only after both tests have passed, which leaves no gaps in the numbering.
                if (!any || !m_rng.chance(share))
                    continue;
                // One number for the whole bill, counted within its category and financial year,
                // while billId numbers the lines and never restarts.
                const qint64 number = ++billNo[size_t(cat)];
                ++m_c.bills;
                const char category[2] = {letter, 0};
                const std::string key =
                    format("%lld/%s/%d/%s/%c", patientId, name.c_str(), labno, shown.c_str(), letter);
                // The discount in per cent of the amount before it: 50 on 500 gives 10. The check
                // avoids a division by zero.
                const double discountPercent = totalAmount > 0 ? discount * 100.0 / totalAmount : 0;
                for (const Doc &doc : docs) {
                    const Test &t = m_tests[size_t(doc.test)];
                    // Must stay the same condition as the one that sets any above, or a number
                    // could be used up for a bill without lines.
                    if (!(letter == 'A' ? doc.profileId <= 0 : doc.profileId == 0 && t.type == letter))
                        continue;
                    // The patient, the emergency charge, the discount and the amount paid repeat
                    // on each line of a bill; the line id, the test's alias, its name and its rate
                    // are what differ. Adding up a repeated column would count it several times.
                    bill.i(1, ++billId)
                        .i(2, number)
                        .s(3, isoDate)
                        .s(4, isoDate)
                        .i(5, patientId)
                        .s(6, name)
                        .s(7, address)
                        .s(8, t.alias)
                        .s(9, city)
                        .s(10, email)
                        .s(11, ageText)
                        .s(12, sex)
                        .s(13, phone)
                        .s(14, pincode)
                        .s(15, centre.name)
                        .s(16, doctorId ? m_doctors[size_t(doctorId - 1)].name : std::string())
                        .s(17, doctor2 ? m_doctors[size_t(doctor2 - 1)].name : std::string())
                        .r(18, emergency)
                        .r(19, 0)
                        .r(20, discount)
                        .r(21, discountPercent)
                        .r(22, doc.rate)
                        .s(23, t.name)
                        .r(24, paid)
                        .r(25, doc.rate)
                        .i(26, labno)
                        .r(27, paid)
                        .s(28, key)
                        .s(29, std::string(category))
                        .run();
                    ++m_c.billLines;
                }
            }
        }
    }
    // Payments after the last day were not queued, so this empties the queue.
    flushPayments(end);
    m_payment.reset();
}

// The schema objects `listSql` names (name, then the statement that makes it), dropped; their
// statements are returned to make them again.
std::vector<std::string> setAside(sqlite3 *db, const char *kind, const char *listSql)
{
    std::vector<std::string> names;
    std::vector<std::string> made;
    {
        // The block ends the statement before anything is dropped, because SQLite refuses to drop
        // an object while a query is still reading. This is also why the names are gathered first.
        Statement list(db, listSql);
        while (list.row()) {
            names.push_back(list.text(0));
            made.push_back(list.text(1));
        }
    }
    for (const std::string &name : names)
        execute(db, ("DROP " + std::string(kind) + " \"" + name + "\"").c_str());
    return made;
}

// The big tables are loaded without their indexes, which are then built once over the
// sorted data: far cheaper than keeping a dozen b-trees up to date row by row. The triggers
// that keep the patients' dues read the payments by patient, through an index set aside: they
// are set aside too, and the dues reckoned once over the loaded rows, as the schema step that
// made the table reckons them.
void Generator::run()
{
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no sql and cannot be
    // dropped, so the query leaves them out and they are kept up during the load.
    const std::vector<std::string> indexes =
        setAside(m_db, "INDEX",
                 "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                 "AND tbl_name IN ('PATIENT', 'DOCHDR', 'DOCDET', 'AMOUNTPAID', "
                 "'PATIENT_BILL_DETAILS', 'TSTOUTSIDE')");
    const std::vector<std::string> dueTriggers =
        setAside(m_db, "TRIGGER",
                 "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%PATIENTDUE%'");
    masters();
    patients();
    // The indexes come back first, since the query for the dues below reads the payments by
    // patient.
    for (const std::string &sql : indexes)
        execute(m_db, sql.c_str());
    for (const std::string &sql : dueTriggers)
        execute(m_db, sql.c_str());
    // A schema without these triggers skips the step. Patients who owe nothing get no row; a
    // refund on a settled bill gives a negative due.
    if (!dueTriggers.empty())
        execute(m_db, "INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due) "
                      "SELECT PATIENT_id, PATIENT_Doctorid, Due FROM (SELECT PATIENT_id, PATIENT_Doctorid, "
                      "BillAmount - TotalAmountPaid AS Due FROM QER_PAYMENTS) M WHERE Due <> 0");
}

} // namespace

// Fills an empty SQLite database that already has its tables and returns a failed Result, without
// throwing, for a wrong handle, a negative number of patients, a database in use or an SQL error.
// It works on the connection's own sqlite3 handle, so db must stay open throughout.
orvane::Result<> generate(QSqlDatabase db, const Options &options, Counts *counts)
{
    QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast below because another driver's handle would be
    // something else entirely.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return orvane::Result<>::failed(QStringLiteral("The data generator needs an open SQLite database."));
    // constData() points at the pointer stored in the variant, hence the double indirection.
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    if (!h)
        return orvane::Result<>::failed(QStringLiteral("The data generator needs an open SQLite database."));
    // Zero is allowed: the master data are written and no patients.
    if (options.patients < 0)
        return orvane::Result<>::failed(QStringLiteral("The number of patients cannot be negative."));
    if (count(h, "SELECT count(*) FROM PATIENT") != 0 || count(h, "SELECT count(*) FROM TESTMST") != 0)
        return orvane::Result<>::failed(QStringLiteral(
            "The database already holds a laboratory (or lacks its tables); generate into a new one."));

    // Lets the counting code work without null checks when the caller wants no counts.
    Counts local;
    Counts &c = counts ? *counts : local;
    c = Counts{};
    // The settings belong to the connection and not to this run, so they are read before being
    // changed and put back afterwards.
    const std::string journal = pragmaText(h, "PRAGMA journal_mode");
    const std::string synchronous = pragmaText(h, "PRAGMA synchronous");
    const std::string cacheSize = pragmaText(h, "PRAGMA cache_size");
    try {
        if (options.fastWrites) {
            // Both must come before BEGIN, because SQLite does not change the journal mode or the
            // synchronous setting inside a transaction.
            execute(h, "PRAGMA journal_mode = OFF");
            execute(h, "PRAGMA synchronous = OFF");
        }
        // The tables grow at their right edge, so a small cache is enough; a big one only
        // costs page faults.
        execute(h, "PRAGMA cache_size = -16384");
        // Allows SQLite helper threads for large sorts, such as those for rebuilding the indexes
        // at the end of run().
        execute(h, "PRAGMA threads = 4");
        // Takes the write lock at once, so a database that someone else is writing to fails here
        // and not after the work has begun. One transaction for the whole run also avoids a commit
        // for each row.
        execute(h, "BEGIN IMMEDIATE");
        try {
            // Declared inside the try block so that a throw destroys it, and with it the payment
            // statement, before the ROLLBACK runs.
            Generator g(h, options, c);
            g.run();
            execute(h, "COMMIT");
        } catch (...) {
            // Its result is ignored, as the error worth reporting is the one being rethrown. The
            // transaction has to end here, before the handler below sets the journal mode back.
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const Failure &f) {
        // The counters rose while the rows were written, so after a failure they are cleared and
        // do not show a half-done load.
        c = Counts{};
        // Called directly and not through execute(), which could throw out of this handler and
        // lose the first error.
        sqlite3_exec(h, ("PRAGMA cache_size = " + cacheSize).c_str(), nullptr, nullptr, nullptr);
        if (options.fastWrites) {
            sqlite3_exec(h, ("PRAGMA synchronous = " + synchronous).c_str(), nullptr, nullptr, nullptr);
            sqlite3_exec(h, ("PRAGMA journal_mode = " + journal).c_str(), nullptr, nullptr, nullptr);
        }
        return orvane::Result<>::failed(QString::fromStdString(f.message));
    }
    sqlite3_exec(h, ("PRAGMA cache_size = " + cacheSize).c_str(), nullptr, nullptr, nullptr);
    if (options.fastWrites) {
        sqlite3_exec(h, ("PRAGMA synchronous = " + synchronous).c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(h, ("PRAGMA journal_mode = " + journal).c_str(), nullptr, nullptr, nullptr);
    }
    return {};
}

} // namespace datagen
