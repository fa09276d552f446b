/*
 * Tests the built-in texts of language blocks 1 to 8 against their rule tables, the English block
 * and each other. A table of cases drives the parameterised tests, which run once per block, while
 * the plain tests below them compare chosen blocks or look up single IDs. The tests read the
 * blocks through Default_Language_Block and share no changing state, so they can run in any order.
 * In a block, slot 0 holds the locale code and the entries, written as ID, semicolon and text,
 * start at slot 1; the loops over entries therefore begin at 1.
 */
#include "settings/messages/Block_Checker.h"
#include "settings/messages/Block_Rules.h"
#include "settings/messages/Default_Language_Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace settings::messages {
namespace {

// What one block is expected to hold. The counts are stated here as plain numbers, apart from the
// rule tables, so a change to a block or to its rules has to be matched by a change here.
struct Block_Case {
    // Passed to Default_Language_Block. The cases use 1 to 8; block 0 is the English one the
    // others are compared with.
    int index;
    // Held by address, so building the case table reads nothing from the rules; they are first
    // read when the tests are named and run.
    const Block_Rules* rules;
    // Also the number of the last filled slot, as entries fill slots 1 to entry_count without a
    // gap. The tests read this value and not the one in the rules.
    std::size_t entry_count;
    int same_as_english;  // how many texts the rules keep English
    int trailing_blanks;  // how many texts end with a blank
    // The complete entries of slot 1 and of slot entry_count, with ID and semicolon, as they must
    // appear in the messages file.
    std::u16string_view first_line;
    std::u16string_view last_line;
};

// For the Spanish row, 154 is the sum of the groups in its rule table, 1 + 36 + 38 + 79. Its 125
// final blanks are the 128 messages less 15066, 15212 and 15335. An edit to a block's texts or
// runs usually means new numbers here.
const Block_Case Translated_Blocks[] = {
    {1, &French_Block_Rules, 770, 125, 124, u"15001;succès ", u"1026;Personnalisé"},
    {2, &Italian_Block_Rules, 770, 130, 126, u"15001;successo ", u"1026;Personalizzato"},
    {3, &German_Block_Rules, 754, 144, 725, u"15001;Erfolg ", u"1026;Benutzerdefiniert"},
    {4, &Spanish_Block_Rules, 770, 154, 125, u"15001;éxito ", u"1026;Custom"},
    {5, &Portuguese_Block_Rules, 770, 154, 126, u"15001;sucesso ", u"1026;Personalizado"},
    {6, &Japanese_Block_Rules, 754, 154, 0, u"IDS100;Por favor, preencha o nome do usuário e senha",
     u"1026;Personalizado"},
    {7, &Korean_Block_Rules, 754, 154, 0, u"IDS100;Por favor, preencha o nome do usuário e senha",
     u"1026;Personalizado"},
    {8, &Simplified_Chinese_Block_Rules, 754, 154, 0, u"IDS100;Por favor, preencha o nome do usuário e senha",
     u"1026;Personalizado"},
};

// Gives each instance the name of its language in the test output. GoogleTest needs these names to
// be unique, not empty and made of letters, digits and underscores.
std::string Name_Of(const ::testing::TestParamInfo<Block_Case>& info) {
    std::string name(info.param.rules->name);
    for (char& c : name) {
        // A blank would make the test name invalid, so "A B" becomes "A_B". Other characters pass
        // unchanged, so a rule name may hold only letters, digits, underscores and blanks.
        c = c == ' ' ? '_' : c;
    }
    return name;
}

// Gives the parameterised tests their block. It keeps no copy, so the tests read the default
// tables directly.
class Translated_Block_Test : public ::testing::TestWithParam<Block_Case> {
protected:
    // The pointer is dereferenced without a check, so the index of a case must belong to an
    // existing block.
    const Language_Block& Block() const { return *Default_Language_Block(GetParam().index); }
};

TEST_P(Translated_Block_Test, KeepsItsRules) {
    // Slot 0 is compared here on its own because it holds a bare code such as "0407", without ID
    // or semicolon.
    EXPECT_EQ(Block()[0], GetParam().rules->locale_code);
    for (const Violation& violation : Check_Block(Block(), *GetParam().rules)) {
        // Adds a failure for each violation and goes on, so one run shows the whole list for a
        // block. An empty list passes.
        ADD_FAILURE() << Describe(violation);
    }
}

// Adds up the lengths of the runs without looking at the block. This catches a run that was
// widened, dropped or entered twice in the rules.
TEST_P(Translated_Block_Test, RulesKeepTheStatedNumberOfEnglishTexts) {
    int listed = 0;
    for (const Id_Run& run : GetParam().rules->same_as_english) {
        // Both ends of a run are included, hence the 1: 3414 to 3425 counts 12 texts, and 15204 to
        // 15204 counts one. Overlapping runs would be counted twice.
        listed += run.last - run.first + 1;
    }
    EXPECT_EQ(listed, GetParam().same_as_english);
}

// Counts in the block itself and not in the rules, so a blank lost from a text and from its rule
// in the same edit is still noticed.
TEST_P(Translated_Block_Test, TrailingBlanksAreCountedAsStated) {
    int count = 0;
    for (std::size_t slot = 1; slot <= GetParam().entry_count; ++slot) {
        // Looks at the last character of the whole entry, which is the end of its text. Only a
        // plain space counts, and two at the end still count once.
        count += Block()[slot].ends_with(u' ') ? 1 : 0;
    }
    EXPECT_EQ(count, GetParam().trailing_blanks);
}

// Each ID is one of the English block's (or an old IDS key), and the shared IDs keep the English
// order: a lookup by ID finds the text of the same element in every language.
TEST_P(Translated_Block_Test, IdsAreEnglishOnesInEnglishOrder) {
    // Maps each English ID to its slot. The keys are views into the English block, which must
    // outlive the map.
    std::map<std::u16string_view, std::size_t> english_slot;
    const Language_Block& english = *Default_Language_Block(0);
    // Stops at the first empty slot, so the English entries must follow each other without a gap;
    // an ID behind a gap would count as unknown.
    for (std::size_t slot = 1; slot < Slot_Count && !english[slot].empty(); ++slot) {
        english_slot.emplace(Entry_Id(english[slot]), slot);
    }
    // Zero lies below the first entry slot, so the first shared ID passes wherever it stands in
    // the English block.
    std::size_t previous = 0;
    for (std::size_t slot = 1; slot <= GetParam().entry_count; ++slot) {
        const std::u16string_view id = Entry_Id(Block()[slot]);
        const auto found = english_slot.find(id);
        if (found == english_slot.end()) {
            // An ID that English lacks is accepted only as an old message key. In blocks 6 to 8
            // these fill slots 1 to 117.
            EXPECT_TRUE(id.starts_with(u"IDS")) << "slot " << slot;
            // Leaves previous as it was, since an old key has no English slot to compare with.
            continue;
        }
        // Strictly greater, so a repeated ID fails as well as a swapped pair. IDs that a block
        // lacks, such as 15013, only make the English slot jump ahead and do no harm.
        EXPECT_GT(found->second, previous) << "slot " << slot;
        previous = found->second;
    }
}

// Splits the formatted file into lines and checks its outer shape: line i + 1 holds slot i + 1,
// and the slots behind the last entry still give a line each, but an empty one.
TEST_P(Translated_Block_Test, MessageFileHasEntryLinesThenEmptyLines) {
    const std::string file = Format_Messages_File(Block());
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Cuts at the pair CR LF only, so a lone CR or LF stays inside its line and is found by the
    // last check of this test.
    for (std::size_t end = file.find("\r\n"); end != std::string::npos; end = file.find("\r\n", start)) {
        lines.push_back(file.substr(start, end - start));
        // Skips both characters of the line end. With "a", CR LF, "b", CR LF the cuts are at 1 and
        // 4, and start ends at 6, the size of the file.
        start = end + 2;
    }
    // Any text behind the last CR LF would leave start short of the size.
    EXPECT_EQ(start, file.size()) << "the file ends with CR LF";
    // Must stop the test on failure, because the lines below index into the vector without
    // checking its size.
    ASSERT_EQ(lines.size(), 999u);
    // Turns an expected text into the one-byte form used in the file, for example é, U+00E9, into
    // the byte E9. This holds only for characters up to U+00FF; a higher one would lose its upper
    // byte.
    const auto latin1 = [](std::u16string_view text) {
        std::string bytes;
        for (const char16_t c : text) {
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(c)));
        }
        return bytes;
    };
    EXPECT_EQ(lines.front(), latin1(GetParam().first_line));
    // Slot n is at index n - 1, so the entry of slot 770 is lines[769].
    EXPECT_EQ(lines[GetParam().entry_count - 1], latin1(GetParam().last_line));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Checks both directions at once: no empty line among the entries and no text behind them.
        // With 770 entries 229 empty lines follow, with 754 there are 245.
        EXPECT_EQ(lines[i].empty(), i >= GetParam().entry_count) << "line " << i + 1;
        EXPECT_EQ(lines[i].find_first_of("\r\n\t"), std::string::npos) << "line " << i + 1;
    }
}

// Runs the five parameterised tests above for each of the eight cases, which makes 40 tests.
INSTANTIATE_TEST_SUITE_P(Blocks, Translated_Block_Test, ::testing::ValuesIn(Translated_Blocks), Name_Of);

// One entry that must stand in exactly this slot of this block, written in full with its ID and
// any final blank.
struct Block_Slot_Case {
    int block;
    std::size_t slot;
    std::u16string_view entry;
};

// The entries the translations must hold letter for letter: the slot of telling entries and the
// texts that say something other than the English text of their ID.
constexpr Block_Slot_Case Fixed_Entries[] = {
    // French
    {1, 1, u"15001;succès "},
    {1, 6, u"15006;Capture d'écran enregistrée dans / root / capture d'écran / KVLOG-MX <timestamp> .jpg "},
    {1, 7, u"15007;Êtes-vous sûr de vouloir fermer l'application? "},
    {1, 59, u"15135;La valeur de l'hystérésis doit être comprise entre 0% et 20% "},
    {1, 74, u"15191;État de la batterie: Décharge niveau de la batterie: [xxx]% Temps restant: xx heures. "},
    {1, 125, u"15297;Système de température de plus de 65 ° c "},
    {1, 128, u"15335;Le défaut de mise à niveau du micrologiciel"},
    {1, 129, u"HOME_TBI_100;outils"},
    {1, 179, u"HOME_TBI_150;échantillonnage:"},
    {1, 184, u"HOME_TBI_155;annuler"},
    {1, 187, u"HOME_TBI_158;alarme"},
    {1, 213, u"ALM_CONTENT_206;Capteur Ouvrir Vérifier"},
    {1, 219, u"DEV_TBI_302;Comm."},
    {1, 239, u"DS_TEXT_503;IIR Filter"},
    {1, 254, u"LANG_TEXT_104;temps"},
    {1, 261, u"DIS_TEXT_101;Durée diaporama"},
    {1, 291, u"DIAG_TEXT_106;NON"},
    {1, 292, u"DIAG_TEXT_107;AFE"},
    {1, 293, u"DIAG_TEXT_108;RTC"},
    {1, 295, u"DIAG_TEXT_110;Pour arrêter le test de diagnostic, cliquez sur le bouton Annuler"},
    {1, 302, u"DIAG_TEXT_117;résumé"},
    {1, 307, u"DIAG_CONTENT_101;Rapport de Diagnostic"},
    {1, 313, u"TRG_TEXT_100;Start Trigger"},
    {1, 356, u"ABT_TEXT_501;KV-LOGMX-"},
    {1, 360, u"ABT_TEXT_505;sales@example.com"},
    {1, 384, u"CHN_TEXT_110;canal"},
    {1, 407, u"CHN_DATA_TEXT_115;moyenne"},
    {1, 420, u"GPR_TAG_112;1 h / div"},
    {1, 429, u"1201;français"},
    {1, 453, u"1402;2 minutes"},
    {1, 508, u"3228;2W - PT100 0,00392"},
    {1, 511, u"3231;3W - PT100 0,00392"},
    {1, 512, u"3232;3W - PT500 0,00392"},
    {1, 513, u"3233;3W - PT1000 0,00392"},
    {1, 520, u"3240;3W - PT100 0,00385"},
    {1, 521, u"3241;3W - PT500 0,00385"},
    {1, 522, u"3242;3W - PT1000 0,00385"},
    {1, 573, u"3425;mm²"},
    {1, 583, u"3435;mm / min"},
    {1, 751, u"1007;1 échantillon / s"},
    {1, 762, u"1018;TXT"},
    {1, 765, u"1021;Carte SD"},
    // Italian
    {2, 1, u"15001;successo "},
    {2, 6, u"15006;Screenshot salvato in / root / screenshot / KVLOG-MX <timestamp> .jpg "},
    {2, 28, u"15066;Completare gli input necessari in questa schermata"},
    {2, 72, u"15173;Invalid Subnet Mask "},
    {2, 74, u"15191;Stato della batteria: Scarico Livello Batteria: [xxx]% Tempo rimanente: ore xx. "},
    {2, 83, u"15209;File già aperto, chiudere il file e riprovare! "},
    {2, 128, u"15335;Firmware Fallimento Aggiornamento"},
    {2, 131, u"HOME_TBI_102;ScreenShot"},
    {2, 164, u"HOME_TBI_135;sì"},
    {2, 179, u"HOME_TBI_150;campionamento:"},
    {2, 184, u"HOME_TBI_155;annullare"},
    {2, 187, u"HOME_TBI_158;allarme"},
    {2, 213, u"ALM_CONTENT_206;Sensore Open Apri"},
    {2, 221, u"DEV_TBI_304;User Mgmt."},
    {2, 239, u"DS_TEXT_503;IIR Filter"},
    {2, 254, u"LANG_TEXT_104;tempo"},
    {2, 257, u"LANG_TEXT_107;Il linguaggio cambierà al successivo riavvio del dispositivo"},
    {2, 261, u"DIS_TEXT_101;SlideShow ritardo"},
    {2, 291, u"DIAG_TEXT_106;NAND"},
    {2, 292, u"DIAG_TEXT_107;AFE"},
    {2, 293, u"DIAG_TEXT_108;RTC"},
    {2, 302, u"DIAG_TEXT_117;riassunto"},
    {2, 307, u"DIAG_CONTENT_101;Rapporto di diagnostica"},
    {2, 356, u"ABT_TEXT_501;KV-LOGMX-"},
    {2, 360, u"ABT_TEXT_505;sales@example.com"},
    {2, 384, u"CHN_TEXT_110;canale"},
    {2, 407, u"CHN_DATA_TEXT_115;media"},
    {2, 420, u"GPR_TAG_112;1 ora / div"},
    {2, 432, u"1204;italiano"},
    {2, 451, u"1400;30 Seconds"},
    {2, 457, u"1406;5 Secondi"},
    {2, 497, u"3217;Half Bridge - 100 Ohm"},
    {2, 508, u"3228;2W - PT100 0,00392"},
    {2, 511, u"3231;3W - PT100 0,00392"},
    {2, 512, u"3232;3W - PT500 0,00392"},
    {2, 513, u"3233;3W - PT1000 0,00392"},
    {2, 520, u"3240;3W - PT100 0,00385"},
    {2, 521, u"3241;3W - PT500 0,00385"},
    {2, 522, u"3242;3W - PT1000 0,00385"},
    {2, 573, u"3425;mm²"},
    {2, 586, u"3438;cm / hr"},
    {2, 725, u"3577;VA"},
    {2, 744, u"1000;500 Samples / Sec"},
    {2, 751, u"1007;1 campione / Sec"},
    {2, 765, u"1021;SD Card"},
    // German, "0413"
    {3, 1, u"15001;Erfolg "},
    {3, 6, u"15006;Screenshot in / root / Screenshot / KVLOG-MX <Zeitstempel> gespeichert .jpg "},
    {3, 28, u"15066;Füllen Sie die erforderlichen Eingaben auf diesem Bildschirm"},
    {3, 48, u"15100;Anzeigebereich muss innerhalb / * [custom Eingangsbereich] passen * / "},
    {3, 59, u"15135;Hysterese-Wert muss zwischen 0% bis 20% "},
    {3, 74, u"15191;Batteriestatus: Batterieentladung Level: [xxx]% Verbleibende Zeit: xx Stunden. "},
    {3, 92, u"15232;AFE Diagnostics ADC Failure "},
    {3, 125, u"15297;Systemtemperatur mehr als 65 ° C "},
    {3, 128, u"15335;Firmware Upgrade Ausfall"},
    {3, 129, u"HOME_TBI_100;Werkzeuge "},
    {3, 184, u"HOME_TBI_155;stornieren "},
    {3, 187, u"HOME_TBI_158;Alarm "},
    {3, 213, u"ALM_CONTENT_206;Öffnen Sensor prüfen "},
    {3, 234, u"CHN_TBI_503;Input Type "},
    {3, 239, u"DS_TEXT_503;IIR-Filter "},
    {3, 254, u"LANG_TEXT_104;Zeit "},
    {3, 258, u"LANG_CONTENT_101;24-Stunden-"},
    {3, 260, u"DIS_TEXT_101;Slideshow Verzögerung "},
    {3, 281, u"COMM_CONTENT_102;Wi-Fi-"},
    {3, 282, u"COMM_CONTENT_103;E-Mail-"},
    {3, 290, u"DIAG_TEXT_106;NAND-"},
    {3, 291, u"DIAG_TEXT_107;AFE "},
    {3, 292, u"DIAG_TEXT_108;RTC "},
    {3, 294, u"DIAG_CONTENT_101;Diagnosebericht "},
    {3, 315, u"TRG_CONTENT_108;Rising Edge-"},
    {3, 325, u"THR_CONTENT_101;logische UND-"},
    {3, 328, u"STR_TBI_400;umbenennen "},
    {3, 329, u"STR_TBI_401;Cursor A"},
    {3, 341, u"ABT_TEXT_501;KV-LOGMX-"},
    {3, 345, u"ABT_TEXT_505;sales@example.com "},
    {3, 368, u"CHN_TEXT_110;Kanal "},
    {3, 371, u"CHN_TEXT_113;  Rücksetzzeit "},
    {3, 372, u"CHN_TEXT_114;  Reset Count "},
    {3, 391, u"CHN_DATA_TEXT_115;Durchschnitt "},
    {3, 404, u"GPR_TAG_112;1 Stunde / div "},
    {3, 422, u"1210;Februar "},
    {3, 495, u"3231;3W - PT100 0,00392 "},
    {3, 496, u"3232;3W - PT500 0,00392 "},
    {3, 497, u"3233;3W - PT1000 0,00392 "},
    {3, 504, u"3240;3W - PT100 0,00385 "},
    {3, 505, u"3241;3W - PT500 0,00385 "},
    {3, 506, u"3242;3W - PT1000 0,00385 "},
    {3, 540, u"3405;-10 V bis +10 V "},
    {3, 570, u"3438;cm / h "},
    {3, 697, u"3565;mV "},
    {3, 728, u"1000;500 Abtastungen / Sek "},
    {3, 753, u"1025;auto "},
    // Spanish, "0407"
    {4, 1, u"15001;éxito "},
    {4, 6, u"15006;Captura de pantalla guarda en / root / pantalla / KVLOG-MX <fecha y hora> .jpg "},
    {4, 7, u"15007;¿Seguro que desea cerrar la aplicación? "},
    {4, 28, u"15066;Complete los insumos requeridos en esta pantalla"},
    {4, 74, u"15191;Estado de la batería: Vaciado de nivel de batería: [xxx]% Tiempo Restante: xx horas. "},
    {4, 78, u"15204;Invalid File Location "},
    {4, 86, u"15212;¿Seguro que desea eliminar los archivos de configuración para el usuario seleccionado?"},
    {4, 125, u"15297;La temperatura del sistema más de 65 ° c "},
    {4, 128, u"15335;La falta de actualización de firmware"},
    {4, 129, u"HOME_TBI_100;Herramientas"},
    {4, 144, u"HOME_TBI_115;Erase"},
    {4, 184, u"HOME_TBI_155;Cancelar"},
    {4, 187, u"HOME_TBI_158;Alarma"},
    {4, 213, u"ALM_CONTENT_206;Sensor Open Ver"},
    {4, 234, u"CHN_TBI_503;Configuración de entrada"},
    {4, 239, u"DS_TEXT_503;IIR Filter"},
    {4, 254, u"LANG_TEXT_104;Tiempo"},
    {4, 257, u"LANG_TEXT_107;El idioma cambiará en el siguiente reinicio del dispositivo"},
    {4, 261, u"DIS_TEXT_101;Retraso en la presentación"},
    {4, 291, u"DIAG_TEXT_106;NAND"},
    {4, 292, u"DIAG_TEXT_107;AFE"},
    {4, 293, u"DIAG_TEXT_108;RTC"},
    {4, 302, u"DIAG_TEXT_117;Resumen"},
    {4, 307, u"DIAG_CONTENT_101;Diagnóstico Informe"},
    {4, 356, u"ABT_TEXT_501;KV-LOGMX-"},
    {4, 360, u"ABT_TEXT_505;sales@example.com"},
    {4, 384, u"CHN_TEXT_110;Canal"},
    {4, 407, u"CHN_DATA_TEXT_115;Promedio"},
    {4, 408, u"GPR_TAG_100;1 s / div"},
    {4, 437, u"1209;ene"},
    {4, 508, u"3228;2W - PT100 0.00392"},
    {4, 511, u"3231;3W - PT100 0.00392"},
    {4, 512, u"3232;3W - PT500 0.00392"},
    {4, 513, u"3233;3W - PT1000 0.00392"},
    {4, 520, u"3240;3W - PT100 0.00385"},
    {4, 521, u"3241;3W - PT500 0.00385"},
    {4, 522, u"3242;3W - PT1000 0.00385"},
    {4, 556, u"3405;-10 V a +10 V"},
    {4, 586, u"3438;cm / hr"},
    {4, 644, u"3496;lb / Libra"},
    {4, 744, u"1000;500 muestras / seg"},
    {4, 770, u"1026;Custom"},
    // Portuguese, "0416"
    {5, 1, u"15001;sucesso "},
    {5, 6, u"15006;Screenshot salvos em / root / screenshot / KVLOG-MX <timestamp> jpg "},
    {5, 28, u"15066;Completar os insumos necessários na tela"},
    {5, 74, u"15191;Estado da bateria: Descarga Nível de bateria: [xxx]% Tempo Restante: xx horas. "},
    {5, 86, u"15212;Tem certeza de que deseja excluir Arquivos de configuração para o usuário selecionado? "},
    {5, 125, u"15297;A temperatura do sistema mais de 65 ° c "},
    {5, 128, u"15335;Falha de Atualização de Firmware"},
    {5, 129, u"HOME_TBI_100;Ferramentas"},
    {5, 184, u"HOME_TBI_155;cancelar"},
    {5, 187, u"HOME_TBI_158;Alarme"},
    {5, 213, u"ALM_CONTENT_206;Sensor Aberto Verificação"},
    {5, 234, u"CHN_TBI_503;Configuração das entradas"},
    {5, 239, u"DS_TEXT_503;Filtro IIR"},
    {5, 254, u"LANG_TEXT_104;tempo"},
    {5, 259, u"LANG_CONTENT_101;24h"},
    {5, 261, u"DIS_TEXT_101;Slide Show Delay"},
    {5, 291, u"DIAG_TEXT_106;NAND"},
    {5, 292, u"DIAG_TEXT_107;AFE"},
    {5, 293, u"DIAG_TEXT_108;RTC"},
    {5, 302, u"DIAG_TEXT_117;Resumo"},
    {5, 305, u"DIAG_TEXT_120;Analog Front End"},
    {5, 307, u"DIAG_CONTENT_101;relatório de diagnóstico"},
    {5, 356, u"ABT_TEXT_501;KV-LOGMX-"},
    {5, 357, u"ABT_TEXT_502;Firmware Version"},
    {5, 360, u"ABT_TEXT_505;sales@example.com"},
    {5, 384, u"CHN_TEXT_110;canal"},
    {5, 407, u"CHN_DATA_TEXT_115;média"},
    {5, 437, u"1209;Janeiro"},
    {5, 462, u"1411;Off"},
    {5, 467, u"2000;Administrador"},
    {5, 511, u"3231;3W - PT100 0.00392"},
    {5, 512, u"3232;3W - PT500 0.00392"},
    {5, 513, u"3233;3W - PT1000 0.00392"},
    {5, 520, u"3240;3W - PT100 0.00385"},
    {5, 521, u"3241;3W - PT500 0.00385"},
    {5, 522, u"3242;3W - PT1000 0.00385"},
    {5, 589, u"3441;m / hr"},
    {5, 629, u"3481;m³ / h"},
    {5, 744, u"1000;500 amostras / s"},
    {5, 770, u"1026;Personalizado"},
    // Placeholder texts, "0411" (the same in "0412" and "0804")
    {6, 1, u"IDS100;Por favor, preencha o nome do usuário e senha"},
    {6, 4, u"IDS103;Nome de usuário e senha deve ser entre 8 a 16 caracteres"},
    {6, 10, u"IDS109;Por favor, preencha todos os campos"},
    {6, 18, u"IDS200;Sem canal configurado"},
    {6, 23, u"IDS205;Nenhum canal adicionado !! Por favor, adicionar canal"},
    {6, 28, u"IDS210;Comprimento da unidade de engenharia sob encomenda deve estar entre 1 a 19"},
    {6, 29, u"IDS211;Faixa de entrada deve estar entre"},
    {6, 47, u"IDS229;Por favor insira"},
    {6, 65, u"IDS307;Valor de histerese deve estar entre 0,0% e 20,0%"},
    {6, 66, u"IDS308;Configurações salvas com sucesso"},
    {6, 67, u"IDS309;Escolha um dia da semana"},
    {6, 75, u"IDS317;Por favor, indique Minuto correta"},
    {6, 76, u"IDS318;Por favor, indique Segundo correta"},
    {6, 82, u"IDS324;Não é possível adicionar mais de dois alarmes para canal"},
    {6, 89, u"IDS406;Nome do canal já configurado com um limite de parada"},
    {6, 90, u"IDS500;Home_Screenshot_Click:: Caminho do arquivo"},
    {6, 94, u"IDS504;Os dados registrados salvos em um arquivo / root / usuário / KVLOG-MX <timestamp> .TXT"},
    {6, 97, u"IDS507;Estado da bateria: Descarga Nível de Bateria: 100% Tempo Restante: xx horas"},
    {6, 113, u"IDS523;Você quer reiniciar o dispositivo agora?"},
    {6, 115, u"IDS600; Endereço IP incorreto"},
    {6, 117, u"IDS602; Default Gateway incorreto"},
    {6, 118, u"HOME_TBI_100;Ferramentas"},
    {6, 330, u"STR_TBI_400;Renomear"},
    {6, 331, u"STR_TEXT_100;Nome de origem"},
    {6, 754, u"1026;Personalizado"},
};

TEST(Translated_Blocks, FixedEntriesStandInTheirSlots) {
    for (const Block_Slot_Case& c : Fixed_Entries) {
        // Compares the whole entry, so a wrong slot, ID, blank or accent fails alike. Spanish
        // 15204, for example, must be in slot 78, as the run from 15201 starts at slot 75. The
        // strings are built so that both sides have the same type.
        EXPECT_EQ(std::u16string((*Default_Language_Block(c.block))[c.slot]), std::u16string(c.entry))
            << "block " << c.block << " slot " << c.slot;
    }
}

// Finds the text of an ID by searching the slots in order; the first match wins. The result is a
// view into the block. An empty result stands both for an ID that is not found and for an entry
// without text.
std::u16string_view Text_Of(const Language_Block& block, std::u16string_view id) {
    for (std::size_t slot = 1; slot < Slot_Count; ++slot) {
        // Empty slots are passed over and do not end the search, and they are never split into ID
        // and text.
        if (!block[slot].empty() && Entry_Id(block[slot]) == id) {
            return Entry_Text(block[slot]);
        }
    }
    return {};
}

// Blocks 7 and 8 are each compared with block 6, in the formatted file and slot by slot. A text
// changed in one of the three has to be changed in the other two.
TEST(Placeholder_Blocks, DifferOnlyInTheirLocaleCode) {
    const Language_Block& japanese = *Default_Language_Block(6);
    const std::string file = Format_Messages_File(japanese);
    for (const int index : {7, 8}) {
        const Language_Block& other = *Default_Language_Block(index);
        EXPECT_NE(other[0], japanese[0]);
        // Equal files despite different codes in slot 0 also show that the locale code is not
        // written to the messages file.
        EXPECT_EQ(Format_Messages_File(other), file) << "block " << index;
        for (std::size_t slot = 1; slot < Slot_Count; ++slot) {
            // Runs to the end of the block, so the empty slots are compared too, and a difference
            // is reported with its slot.
            EXPECT_EQ(other[slot], japanese[slot]) << "block " << index << " slot " << slot;
        }
    }
}

// Walks through the Portuguese captions and value lists and keeps a second position in the
// placeholder block, which moves on only when an entry is shared.
TEST(Placeholder_Blocks, CaptionsAndValueListsAreThoseOfThePortugueseBlock) {
    const Language_Block& portuguese = *Default_Language_Block(5);
    const Language_Block& placeholder = *Default_Language_Block(6);
    // The old messages take slots 1 to 117 of the placeholder block, so its captions begin at 118,
    // against 129 in the Portuguese block.
    std::size_t next = 118;
    for (std::size_t slot = 129; slot <= 770; ++slot) {
        const std::u16string_view id = Entry_Id(portuguese[slot]);
        // Up to STR_TBI_400 the two positions are 11 apart, slot 341 against 330. Skipping the
        // five captions 401 to 405 widens this to 16, so STR_TEXT_100 is in slot 347 and in slot
        // 331.
        if (id.starts_with(u"STR_TBI_") && id != u"STR_TBI_400") {
            continue;  // the cursor captions, which the placeholder blocks lack
        }
        // Stops the test once the placeholder entries are used up, before the comparison runs into
        // the empty slots behind them.
        ASSERT_LE(next, 754u);
        EXPECT_EQ(placeholder[next], portuguese[slot]) << "slot " << next;
        ++next;
    }
    // The 642 Portuguese entries less the five skipped make 637, and 118 + 637 is 755, one past
    // the last entry. No placeholder entry is thus left uncompared.
    EXPECT_EQ(next, 755u);
}

// Checks the gaps in the ID runs by samples, mostly the first and last ID of a missing range.
TEST(Translated_Blocks, LackingIdsHaveNoLine) {
    const std::u16string_view lacking_everywhere[] = {
        u"15013", u"15014", u"15336", u"15339", u"DIAG_TEXT_121", u"DIAG_TEXT_123", u"CHN_DATA_TEXT_116",
        u"2604",  u"3596",  u"3616",
    };
    // Starts at 1 because the English block does have these IDs.
    for (int index = 1; index < Block_Count; ++index) {
        for (const std::u16string_view id : lacking_everywhere) {
            EXPECT_TRUE(Text_Of(*Default_Language_Block(index), id).empty())
                << "block " << index << " " << std::string(id.begin(), id.end());
        }
    }
    for (const std::u16string_view id : {u"LANG_TEXT_107", u"DIAG_TEXT_109", u"DIAG_TEXT_120",
                                         u"STR_TEXT_106", u"STR_TEXT_107", u"ABT_TEXT_509"}) {
        EXPECT_TRUE(Text_Of(*Default_Language_Block(3), id).empty());
        // The Spanish block must have the same IDs. Without this line a mistyped ID would pass the
        // check above, as it is missing everywhere.
        EXPECT_FALSE(Text_Of(*Default_Language_Block(4), id).empty());
    }
    for (const std::u16string_view id : {u"15001", u"15066", u"15335", u"STR_TBI_401", u"STR_TBI_405"}) {
        // The placeholder blocks have old keys in place of the numbered messages and lack the
        // captions STR_TBI_401 to 405; the Portuguese block shows that the IDs themselves exist.
        EXPECT_TRUE(Text_Of(*Default_Language_Block(6), id).empty());
        EXPECT_FALSE(Text_Of(*Default_Language_Block(5), id).empty());
    }
    // The keys the trigger settings ask for by name exist only in the placeholder blocks.
    for (const std::u16string_view id : {u"IDS309", u"IDS310", u"IDS317", u"IDS318"}) {
        for (int index = 0; index < Block_Count; ++index) {
            // Compares two truth values: the text must be missing in blocks 0 to 5 and present
            // from block 6 on.
            EXPECT_EQ(Text_Of(*Default_Language_Block(index), id).empty(), index < 6) << "block " << index;
        }
    }
}

// Fixes the length of the longest entry in blocks 3, 4 and 5. A longer text in one of them changes
// the figures below.
TEST(Translated_Blocks, LongestEntryOfTheBlocks0413To0416IsTheGerman15213) {
    std::size_t longest = 0;
    int longest_block = 0;
    std::u16string_view longest_entry;
    for (const int index : {3, 4, 5}) {
        const Language_Block& block = *Default_Language_Block(index);
        for (std::size_t slot = 1; slot < Slot_Count; ++slot) {
            // Strictly greater, so among entries of equal length the first one found stays, and
            // the lower block index wins.
            if (block[slot].size() > longest) {
                longest = block[slot].size();
                longest_block = index;
                longest_entry = block[slot];
            }
        }
    }
    EXPECT_EQ(longest_block, 3);
    EXPECT_EQ(Entry_Id(longest_entry), u"15213");
    EXPECT_EQ(longest, 163u);
    // The entry is 6 characters longer than its text: five digits and the semicolon, 157 + 6 =
    // 163. Lengths are counted in char16_t units.
    EXPECT_EQ(Entry_Text(longest_entry).size(), 157u);
}

// Groups the old keys by their text and keeps the groups with more than one key. A new duplicate,
// or a pair whose texts drift apart, changes the list and fails.
TEST(Placeholder_Blocks, OnlyTheSixPairsOfOldMessagesShareATextOrderedByKey) {
    const Language_Block& block = *Default_Language_Block(6);
    std::map<std::u16string_view, std::vector<std::u16string_view>> keys_of_text;
    // Slot 117 holds IDS602, the last old message; captions and value lists may repeat texts and
    // are left out.
    for (std::size_t slot = 1; slot <= 117; ++slot) {
        // Keys are added in slot order, so IDS301 from slot 59 comes before IDS400 from slot 83,
        // as in the expected pairs.
        keys_of_text[Entry_Text(block[slot])].push_back(Entry_Id(block[slot]));
    }
    std::vector<std::vector<std::u16string_view>> shared;
    for (const auto& [text, keys] : keys_of_text) {
        if (keys.size() > 1) {
            shared.push_back(keys);
        }
    }
    // The map yields its groups in the order of their texts. Sorting puts them in the order of
    // their first keys, which the expected list follows.
    std::sort(shared.begin(), shared.end());
    const std::vector<std::vector<std::u16string_view>> expected = {
        // clang-format off
        {u"IDS301", u"IDS400"},
        {u"IDS303", u"IDS402"},
        {u"IDS304", u"IDS403"},
        {u"IDS305", u"IDS404"},
        {u"IDS308", u"IDS502"},
        {u"IDS506", u"IDS510"},
        // clang-format on
    };
    EXPECT_EQ(shared, expected);
}

// An old message with the same wording as a numbered message of "0416" says it letter for letter,
// without the final blank (two also without the full stop, one with another capital).
TEST(Placeholder_Blocks, OldMessagesWordedAsNumberedOnesMatchThePortugueseText) {
    struct Pair {
        std::u16string_view old_key;
        std::u16string_view numbered;
    };
    // The left key is looked up in placeholder block 6, the right one in the Portuguese block 5.
    const Pair same_words[] = {
        // clang-format off
        {u"IDS109", u"15005"},
        {u"IDS115", u"15066"},
        {u"IDS217", u"15081"},
        {u"IDS311", u"15131"},
        {u"IDS324", u"15141"},
        {u"IDS511", u"15208"},
        {u"IDS512", u"15212"},
        {u"IDS516", u"15104"},
        {u"IDS517", u"15105"},
        {u"IDS520", u"15214"},
        {u"IDS521", u"15215"},
        {u"IDS522", u"15216"},
        // clang-format on
    };
    const Language_Block& portuguese = *Default_Language_Block(5);
    const Language_Block& placeholder = *Default_Language_Block(6);
    const auto trimmed = [](std::u16string_view text) {
        // Removes one final blank at most and leaves other texts as they are, which suits 15066, a
        // message without a blank. The result is still a view into the block.
        return text.ends_with(u' ') ? text.substr(0, text.size() - 1) : text;
    };
    for (const Pair& pair : same_words) {
        EXPECT_EQ(Text_Of(placeholder, pair.old_key), trimmed(Text_Of(portuguese, pair.numbered)))
            << std::string(pair.old_key.begin(), pair.old_key.end());
    }
    for (const std::u16string_view key : {u"IDS308", u"IDS502"}) {
        // The string is needed to append the full stop, as a view cannot be extended.
        // "Configurações salvas com sucesso" plus the stop must equal message 15003 without its
        // blank.
        EXPECT_EQ(std::u16string(Text_Of(placeholder, key)) + u".", trimmed(Text_Of(portuguese, u"15003")));
    }
    const std::u16string_view other_capital = Text_Of(placeholder, u"IDS207");
    const std::u16string_view numbered = trimmed(Text_Of(portuguese, u"15082"));
    // Must stop the test on failure, since the loop uses one index for both texts.
    ASSERT_EQ(other_capital.size(), numbered.size());
    int differences = 0;
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        if (other_capital[i] != numbered[i]) {
            ++differences;
            // Setting bit 0x20 turns a capital letter into its small one, for example C, 43 hex,
            // into c, 63 hex, and É, C9, into é, E9. Characters that differ in more than this bit
            // still fail.
            EXPECT_EQ(other_capital[i] | 0x20, numbered[i] | 0x20) << "position " << i;
        }
    }
    // Exactly one position may differ. Zero fails too, which covers the case that both lookups
    // return an empty text.
    EXPECT_EQ(differences, 1);
}

}  // namespace
}  // namespace settings::messages
