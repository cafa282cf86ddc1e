/*
 * Builds the data module: a company connection and a directory connection that share user and
 * password, four queries on the company connection, and the grid style sheet. The constructor
 * configures both connections and gives the company one a fresh session per statement. It also
 * derives that connection's session settings from the regional format, then sets each query's SQL
 * and fields. Last, it publishes itself in dmCon, which the destructor clears only while it still
 * points here. fixedSettings assembles the settings from build-time constants and a password
 * rebuilt at run time.
 */
#include "login/u_dmCon.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include "DmConSecret.h"
#include "login/CompanySessionSettings.h"
#include "platform/core/ApplicationTitle.h"
#include "platform/locale/FormatSettings.h"

// The single module instance, set only at the end of the constructor and cleared by the
// destructor.
TdmCon* dmCon = nullptr;

namespace {

using ledgora::db::FieldDef;
using K = ledgora::db::FieldKind;

// Joins the SQL lines with newlines, so each query's text keeps one clause per line.
QString lines(const QStringList& text) { return text.join(u'\n'); }

// Field definitions for the emitent table as name, kind, size and a last flag; every kind other
// than String has size 0 here.
std::vector<FieldDef> emitentFields() {
    return {
        {"emitent", K::String, 100, true},
        {"emitent_corect", K::String, 100, false},
        {"este_emitent", K::Boolean, 0, true},
        {"este_operator", K::Boolean, 0, true},
        {"este_comisionar", K::Boolean, 0, true},
        {"este_sofer", K::Boolean, 0, true},
        {"operator_parola", K::String, 256, false},
        {"cod_casier_pos", K::String, 10, false},
        {"banca_eu_default", K::String, 100, false},
        {"cont_banca_eu_default", K::String, 28, false},
        {"casa", K::String, 50, false},
        {"moneda", K::String, 3, false},
        {"magazie_sursa_default", K::String, 5, false},
        {"magazie_dest_default", K::String, 5, false},
        {"functie", K::String, 30, false},
        {"eu_punct_lucru", K::String, 50, true},
        {"com_int", K::String, 25, false},
        {"loc", K::String, 25, false},
        {"nr_obiect", K::String, 20, false},
        {"ci_nume", K::String, 30, false},
        {"ci_serie", K::String, 3, false},
        {"ci_nr", K::String, 25, false},
        {"ci_data_elib", K::Date, 0, false},
        {"ci_elib", K::String, 25, false},
        {"cnp", K::String, 25, false},
        {"transport_mijloc", K::String, 25, false},
        {"transport_nr", K::String, 25, false},
        {"da_nu_schimbare_pl", K::Boolean, 0, true},
        {"da_nu_adaugare_partener", K::Boolean, 0, true},
        {"da_nu_adaugare_articol", K::Boolean, 0, true},
        {"da_nu_acces_la_politica_pret", K::Boolean, 0, true},
        {"da_nu_modif_data_listare", K::Boolean, 0, true},
        {"da_nu_acces_limita_creditare", K::Boolean, 0, true},
        {"prez_of_stoc_fact_cl", K::Boolean, 0, true},
        {"prez_of_stoc_av_exp", K::Boolean, 0, true},
        {"prez_of_stoc_bte", K::Boolean, 0, true},
        {"prez_of_stoc_bc", K::Boolean, 0, true},
        {"pret_fact_cl_cu_tva", K::Boolean, 0, true},
        {"da_nu_fact_pe_calc", K::Boolean, 0, true},
        {"da_nu_modif_nr_fact_pe_calc", K::Boolean, 0, true},
        {"da_nu_fact_autocopy", K::Boolean, 0, true},
        {"da_nu_aviz_autocopy", K::Boolean, 0, true},
        {"da_nu_modif_data_livrare", K::Boolean, 0, true},
        {"nr_zile_prezentare_doc", K::Integer, 0, false},
        {"data_ins", K::Date, 0, true},
        {"da_nu_fact_ci_rosu", K::Boolean, 0, false},
        {"em_email_adr", K::String, 50, false},
        {"tel_fix", K::String, 30, false},
        {"tel_mobil", K::String, 30, false},
        {"proc_comisionar", K::Float, 0, false},
        {"em_outgoing_email_server", K::String, 50, false},
        {"em_outgoing_email_port", K::Integer, 0, false},
        {"em_outgoing_email_secure", K::Boolean, 0, true},
        {"em_outgoing_email_user", K::String, 50, false},
        {"em_outgoing_email_psw", K::String, 50, false},
        {"em_outlook", K::Boolean, 0, true},
        {"lang", K::String, 15, false},
        {"rol_web", K::String, 25, false},
        {"rol_win", K::String, 25, false},
        {"web_theme", K::String, 25, false},
        {"discontinued", K::Boolean, 0, true},
        {"data_export", K::DateTime, 0, false},
        {"data_import", K::DateTime, 0, false},
        {"vede_pret_stoc", K::Boolean, 0, false},
        {"da_nu_generare_op", K::Boolean, 0, true},
    };
}

// Field definitions for the eu table in the same four-part form; several flag names here, such as
// prez_of_stoc_fact_cl, also appear in the emitent list and are defined in both.
std::vector<FieldDef> euFields() {
    return {
        {"cod_cci", K::String, 20, true},
        {"atribut_fiscal", K::String, 3, false},
        {"tip_societate", K::String, 20, false},
        {"reg_comert_jud", K::String, 5, false},
        {"reg_comert_nr", K::String, 7, false},
        {"reg_comert_data", K::Date, 0, false},
        {"reg_comert_jud_suc", K::String, 5, false},
        {"reg_comert_nr_suc", K::String, 7, false},
        {"reg_comert_data_suc", K::Date, 0, false},
        {"cnp_a", K::String, 13, false},
        {"eu", K::String, 100, false},
        {"eu_sediu", K::String, 30, false},
        {"data_incep_activitate", K::Date, 0, true},
        {"trezoreria", K::String, 100, false},
        {"trezoreria_cont", K::String, 28, false},
        {"data_gen_fact", K::Date, 0, false},
        {"tara", K::String, 3, true},
        {"localit", K::String, 30, true},
        {"adresa", K::String, 100, true},
        {"telefon", K::String, 50, false},
        {"fax", K::String, 50, false},
        {"email_adr", K::String, 50, false},
        {"web_adr", K::String, 50, false},
        {"nr_insp_munca", K::String, 15, false},
        {"nr_pers_hand_suta_ang", K::Float, 0, false},
        {"da_nu_modif_ore_prez", K::Boolean, 0, false},
        {"da_nu_dimin_avans_cu_ret", K::Boolean, 0, false},
        {"formula_calcul_co", K::String, 30, false},
        {"proc_avans_co", K::Float, 0, false},
        {"formula_calcul_avans_q", K::String, 30, false},
        {"formula_calcul_penalitati", K::Integer, 0, false},
        {"proc_avans", K::Float, 0, false},
        {"rotunjire_avans", K::Integer, 0, false},
        {"rotunjire_lichidare", K::Integer, 0, false},
        {"proc_diminuare_bugetari", K::Float, 0, false},
        {"nr_autorizatie_alcool", K::String, 30, false},
        {"metoda_stoc", K::String, 4, true},
        {"da_nu_scadere_stoc_in_viitor", K::Boolean, 0, true},
        {"da_nu_impozit_profit", K::Boolean, 0, true},
        {"da_nu_nevoi_firma", K::Boolean, 0, true},
        {"da_nu_platitor_tva_in_vama", K::Boolean, 0, false},
        {"proc_impozit_profit", K::Float, 0, false},
        {"proc_deductibilitate", K::Float, 0, false},
        {"prez_of_stoc_fact_cl", K::Boolean, 0, true},
        {"da_nu_postcalcul", K::Boolean, 0, true},
        {"prez_of_stoc_av_exp", K::Boolean, 0, true},
        {"prez_of_stoc_bte", K::Boolean, 0, true},
        {"prez_of_stoc_bc", K::Boolean, 0, true},
        {"pret_fact_cl_cu_tva", K::Boolean, 0, true},
        {"pret_nir_cu_tva", K::Boolean, 0, true},
        {"pret_cmd_client_cu_tva", K::Boolean, 0, true},
        {"da_nu_tva_neexigibil", K::Boolean, 0, true},
        {"da_nu_list_fact_pr_ctl", K::Boolean, 0, true},
        {"da_nu_list_fact_neop_stoc", K::Boolean, 0, true},
        {"da_nu_bon_pe_calc", K::Boolean, 0, true},
        {"da_nu_cmd_pe_extrasb", K::Boolean, 0, true},
        {"da_nu_fact_pe_calc", K::Boolean, 0, true},
        {"da_nu_fact_autocopy", K::Boolean, 0, true},
        {"da_nu_aviz_autocopy", K::Boolean, 0, true},
        {"da_nu_nir_in_mag_dest", K::Boolean, 0, true},
        {"tip_contabilitate", K::String, 20, true},
        {"da_nu_politica_pret_punct_lucru", K::Boolean, 0, true},
        {"da_nu_nota_c_fara_restrictie", K::Boolean, 0, true},
        {"da_nu_mon_cont_tip_doc", K::Boolean, 0, true},
        {"data_denominare", K::Date, 0, true},
        {"da_nu_balanta_pe_obiective", K::Boolean, 0, true},
        {"da_nu_rezervare_stoc", K::Boolean, 0, true},
        {"da_nu_contare_avz_c", K::Boolean, 0, true},
        {"da_nu_contare_nirad", K::Boolean, 0, true},
        {"norma", K::Float, 0, true},
        {"data_avans", K::Date, 0, false},
        {"data_lichidare", K::Date, 0, false},
        {"strada", K::String, 50, false},
        {"nr_strada", K::String, 10, false},
        {"bloc", K::String, 10, false},
        {"scara", K::String, 5, false},
        {"etaj", K::String, 5, false},
        {"apt", K::String, 5, false},
        {"sector", K::String, 1, false},
        {"cod_postal_adresa", K::String, 6, false},
        {"sup_eu_denumire", K::String, 100, false},
        {"sup_eu_cui", K::String, 13, false},
        {"eu_cui", K::String, 13, false},
        {"eu_cif", K::String, 13, false},
        {"eu_reprezentant_legal", K::String, 100, false},
        {"val_limita_casa_lei", K::Float, 0, false},
        {"proc_penaliz_intirziere", K::Float, 0, false},
        {"cod_forma_proprietate", K::Float, 0, false},
        {"cod_forma_organizare", K::Float, 0, false},
        {"cod_tip_societate", K::Float, 0, false},
        {"cod_caen", K::String, 6, false},
        {"cod_siruta", K::Float, 0, false},
        {"tip_administrare_soc", K::String, 50, false},
        {"capital_social", K::String, 100, false},
        {"da_nu_autoinchidere_cmd_client", K::Boolean, 0, true},
        {"da_nu_autoinchidere_cmd_furn", K::Boolean, 0, true},
        {"da_nu_institutie_publica", K::Boolean, 0, true},
        {"casa_asig_sanatate", K::String, 2, false},
        {"nr_licenta_turism", K::String, 20, false},
        {"da_nu_balanta_pe_subunitati", K::Boolean, 0, true},
        {"da_nu_b_casa_stoc", K::Boolean, 0, true},
        {"da_nu_b_casa_articol", K::Boolean, 0, true},
        {"da_nu_salarii_in_postcalcul", K::Boolean, 0, true},
        {"da_nu_turism_in_comision", K::Boolean, 0, true},
        {"da_nu_confirmare_comanda", K::Boolean, 0, true},
        {"da_nu_micro_intreprindere", K::Boolean, 0, true},
        {"da_nu_tva_nededus_cont_separat", K::Boolean, 0, true},
        {"jas_ip", K::Memo, 0, false},
        {"jas_ip_ext", K::Memo, 0, false},
        {"mod_plata_tva", K::String, 20, false},
        {"gln", K::String, 13, false},
        {"reges_cod_tip_angajator", K::String, 20, false},
        {"reges_cod_forma_organizare", K::String, 70, false},
        {"reges_cod_forma_juridica", K::String, 48, false},
        {"reges_cod_tip_societate", K::String, 30, false},
        {"reges_cod_forma_proprietate", K::String, 8, false},
        {"reges_cod_act_id_pf", K::String, 25, false},
    };
}

/// The grid's small font: its rows, footer and headers fit the column widths the window sets.
QFont sansSerif8(bool bold) {
    // The family is asked for by name; Qt matches another family when that one is not installed,
    // keeping the 8-point size and the weight.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// Background colour plus optional text colour and font; an omitted optional stays empty in the
// returned style.
ledgora::ui::GridStyle style(std::optional<QColor> background, std::optional<QColor> text = {},
                             std::optional<QFont> font = {}) {
    return {background, text, font};
}

// Light blue content rows, a blue header with white bold text, and pale yellow footer, filter box
// and preview; only content, footer, header and preview name a font, the rest only colours.
ledgora::ui::GridStyleSheet classicStyleSheet() {
    const QColor black(0, 0, 0), white(255, 255, 255), navy(0, 0, 128);
    ledgora::ui::GridStyleSheet sheet;
    sheet.caption = QStringLiteral("Classic");
    sheet.background = style(QColor(0xFF, 0xFB, 0xF0));
    sheet.content = style(QColor(0xD9, 0xEA, 0xF7), black, sansSerif8(false));
    // Even and odd rows differ only in background, giving alternating bands, and neither names a
    // font.
    sheet.contentEven = style(QColor(0xD9, 0xEA, 0xF7), black);
    sheet.contentOdd = style(QColor(0xEA, 0xF3, 0xFB), black);
    sheet.filterBox = style(QColor(0xFF, 0xFF, 0xE1), black);
    sheet.incSearch = style(QColor(0xFE, 0xD5, 0x47), black);
    sheet.footer = style(QColor(0xFF, 0xFF, 0xE1), navy, sansSerif8(true));
    sheet.group = style(QColor(0xF1, 0xEF, 0xE2));
    sheet.groupByBox = style(QColor(0xFE, 0xD5, 0x47), black);
    sheet.header = style(QColor(0x31, 0x6A, 0xC5), white, sansSerif8(true));
    sheet.inactive = style(QColor(0xA4, 0xC4, 0xEB));
    sheet.indicator = style(QColor(0xA4, 0xC4, 0xEB));
    sheet.preview = style(QColor(0xFF, 0xFF, 0xE1), navy, sansSerif8(true));
    sheet.selection = style(QColor(0x31, 0x6A, 0xC5), white);
    return sheet;
}

// Rebuilds the password by XOR-ing each of the kLength cipher bytes with the key byte at the same
// index, then reads the result as UTF-8.
QString decipheredPassword() {
    // Read through volatile so the compiler cannot fold the plain text into the binary.
    const volatile unsigned char* key = dmcon_secret::kKey;
    // Uninitialized is enough because the loop writes each of the kLength bytes.
    QByteArray plain(dmcon_secret::kLength, Qt::Uninitialized);
    for (int i = 0; i < dmcon_secret::kLength; ++i)
        plain[i] = char(dmcon_secret::kCipher[i] ^ key[i]);
    return QString::fromUtf8(plain);
}

// Gives one connection its host, port, database and the shared user and password, and always
// requires SSL, a 15-second connect timeout and the application title as its name.
void configure(ledgora::db::Connection& connection, const QString& server, int port,
               const QString& database, const TdmCon::Settings& settings) {
    connection.setServer(server);
    connection.setPort(port);
    connection.setDatabase(database);
    connection.setUsername(settings.user);
    connection.setPassword(settings.password);
    connection.setSslMode(ledgora::db::SslMode::Require);
    connection.setConnectTimeoutSeconds(15);
    connection.setApplicationName(ledgora::core::applicationTitle());
}

}  // namespace

// Hosts, directory port and user come from build-time macros; the password is rebuilt on each call
// rather than kept in a field.
TdmCon::Settings TdmCon::fixedSettings() {
    return {QStringLiteral(LEDGORA_DIRECTORY_HOST), LEDGORA_DIRECTORY_PORT,
            QStringLiteral(LEDGORA_COMPANY_HOST), QStringLiteral(LEDGORA_DB_USER),
            decipheredPassword()};
}

// The four queries are bound to conKiv in the initialiser list before the body configures it; here
// they only get SQL and fields, and none is opened.
TdmCon::TdmCon(const Settings& settings)
    : dsEmitent(conKiv),
      dsAplicatieMob(conKiv),
      dsAplicatieMobEmitent(conKiv),
      dsEu(conKiv),
      GridTableViewStyleSheetClassic(classicStyleSheet()) {
    // The company connection has a fixed port and database, while the directory connection takes
    // its port from the settings as well as its host.
    configure(conKiv, settings.companyHost, 5432, QStringLiteral("kiv1"), settings);
    configure(conKivMob, settings.directoryHost, settings.directoryPort, QStringLiteral("kiv_mob"),
              settings);
    // The company connection's disconnected mode: each operation had a session of its own, and
    // the company's procedures may rely on a fresh one.
    conKiv.setFreshSessionPerStatement(true);
    // Passed as a callback, so the format settings are read when the connection calls it, not now;
    // a short date format "dd.MM.yyyy" yields date order "DMY", and "M/d/yyyy" yields "MDY".
    conKiv.setSessionSettings(
        [] { return companySessionSettings(ledgora::locale::applicationFormatSettings()); });

    // Matches the operator by exact name and the given password value against operator_parola, so
    // a wrong password returns no row.
    dsEmitent.setSql(lines({"select *", "from emitent", "where emitent = :pEmitent",
                            "  and operator_parola = :pP", ";"}));
    dsEmitent.setFields(emitentFields());

    // The application name is compared in lower case on both sides, and only active applications
    // come back.
    dsAplicatieMob.setSql(
        lines({"select *", "from aplicatie_mob",
               "where lower(aplicatie_mob) = lower(:pAplicatieMob)", "  and activ", ";"}));
    dsAplicatieMob.setFields({{"aplicatie_mob", K::String, 100, true},
                              {"activ", K::Boolean, 0, true},
                              {"obs", K::Memo, 0, false}});

    // The operator's row for one application: the user name must match exactly, the application
    // name in any letter case.
    dsAplicatieMobEmitent.setSql(
        lines({"select *", "from aplicatie_mob_emitent", "where emitent = :pEmitent",
               "  and lower(aplicatie_mob) = lower(:pAplicatieMob)", ";"}));
    dsAplicatieMobEmitent.setFields({{"aplicatie_mob", K::String, 100, true},
                                     {"emitent", K::String, 100, true},
                                     {"rol", K::Memo, 0, false}});

    // No parameters, so it can be opened with no setup and returns every row of eu.
    dsEu.setSql(lines({"select *", "from eu", ";"}));
    dsEu.setFields(euFields());

    // Set last, so dmCon never points at a module whose queries are still being set up.
    dmCon = this;
}

TdmCon::~TdmCon() {
    // When a later module has taken over dmCon, destroying this one leaves the newer instance in
    // place.
    if (dmCon == this) dmCon = nullptr;
}
