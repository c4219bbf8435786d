#include "Relations/ComplainChecks.h"

#include <gtest/gtest.h>

namespace zelmora::testing {
namespace {

TEST(ComplainChecksTest, patternsMatchTheWholeText)
{
    struct Case {
        int type;
        std::string text;
        bool matches;
    };
    const Case cases[] = {
        { ComplainChecks::kTelephone, "010-12345678", true },
        { ComplainChecks::kTelephone, "0755-1234567", true },
        { ComplainChecks::kTelephone, "12345678", true },
        { ComplainChecks::kTelephone, "13812345678", true },
        { ComplainChecks::kTelephone, "1234567", false },
        { ComplainChecks::kTelephone, "138123456789", false },
        { ComplainChecks::kTelephone, "01234-567", false },
        { ComplainChecks::kTelephone, "0755-12345678", false },
        { ComplainChecks::kTelephone, "1381234567a", false },
        { ComplainChecks::kQQ, "10000", true },
        { ComplainChecks::kQQ, "12345678901", true },
        { ComplainChecks::kQQ, "01234", false },
        { ComplainChecks::kQQ, "1234", false },
        { ComplainChecks::kQQ, "123456789012", false },
        { ComplainChecks::kEmail, "lily@example.com", true },
        { ComplainChecks::kEmail, "li.ly+tag@mail.example-host.cn", true },
        { ComplainChecks::kEmail, "lily_1@a.b", true },
        { ComplainChecks::kEmail, "lily@localhost", false },
        { ComplainChecks::kEmail, ".lily@example.com", false },
        { ComplainChecks::kEmail, "li..ly@example.com", false },
        { ComplainChecks::kEmail, "lily@example.com.", false },
        { ComplainChecks::kEmail, "lily@@example.com", false },
        { ComplainChecks::kEmail, "lily example@example.com", false },
        { ComplainChecks::kEmail, "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComplainChecks::validateRegular(c.text, c.type), c.matches) << c.type << " " << c.text;
}

TEST(ComplainChecksTest, aLongPastedAddressIsCheckedInOnePass)
{
    std::string pasted(200000, 'a');
    pasted += "!";
    EXPECT_FALSE(ComplainChecks::validateRegular(pasted, ComplainChecks::kEmail));
    EXPECT_FALSE(ComplainChecks::validateRegular(pasted, ComplainChecks::kTelephone));
}

TEST(ComplainChecksTest, theFirstFailingCheckInOrderNamesItsText)
{
    ComplainForm valid;
    valid.isSelectReason = true;
    valid.statement = std::string(20, 's');
    valid.phone = "13812345678";
    valid.details = { "", "", "", "", "", "" };
    struct Case {
        const char* name;
        std::function<void(ComplainForm&)> change;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        { "valid", [](ComplainForm&) {}, std::nullopt },
        { "unticked beats an empty form",
            [](ComplainForm& form) {
                form = ComplainForm();
                form.isAgree = false;
            },
            "disclaimer_agree_tip" },
        { "no reason",
            [](ComplainForm& form) {
                form.isSelectReason = false;
                form.statement.clear();
            },
            "complain_error_reason" },
        { "no statement",
            [](ComplainForm& form) {
                form.statement.clear();
                form.phone.clear();
            },
            "complain_error_statement" },
        { "19 characters", [](ComplainForm& form) { form.statement = std::string(19, 's'); },
            "complain_error_statement_count" },
        { "19 Chinese characters",
            [](ComplainForm& form) {
                form.statement.clear();
                for (int i = 0; i < 19; ++i)
                    form.statement += "字";
            },
            "complain_error_statement_count" },
        { "no phone",
            [](ComplainForm& form) {
                form.phone.clear();
                form.details[3] = "0";
            },
            "complain_error_phone" },
        { "bad phone", [](ComplainForm& form) { form.phone = "12345-678"; }, "complain_error_phone_format" },
        { "bad QQ",
            [](ComplainForm& form) {
                form.details[3] = "01234";
                form.details[4] = "x";
            },
            "complain_error_qq_format" },
        { "bad e-mail", [](ComplainForm& form) { form.details[4] = "lily@"; }, "complain_error_email_format" },
        { "bad member phone", [](ComplainForm& form) { form.details[5] = "123"; }, "complain_error_phone_format" },
        { "empty details are not checked", [](ComplainForm& form) { form.details.assign(6, ""); }, std::nullopt },
        { "filled details that check out",
            [](ComplainForm& form) {
                form.details = { "Li", "", "", "10000", "lily@example.com", "010-12345678" };
            },
            std::nullopt },
    };
    for (const auto& c : cases) {
        auto form = valid;
        c.change(form);
        EXPECT_EQ(ComplainChecks::firstFailure(form), c.key) << c.name;
    }
}

} // namespace
} // namespace zelmora::testing
