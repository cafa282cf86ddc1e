/*
 * Checks two login helpers against tables of cases. passwordValue sends a hex digest of the
 * password's UTF-8 bytes only when the hash type is exactly HashSHA2, and otherwise sends the
 * password as typed. reportServerProtocol picks http or https from the report server address. Each
 * row's inputs go into the failure message so a failing row can be found.
 */
#include <gtest/gtest.h>

#include "login/LoginPassword.h"

using ledgora::login::passwordValue;
using ledgora::login::reportServerProtocol;

// A hash type that differs only in case or by a trailing space counts as another type, as do an
// empty type and MD5. In all of these the password travels unchanged, surrounding blanks included.
TEST(LoginPassword, DigestOnlyForHashSha2ExactlyWritten) {
    struct Case {
        const char* password;
        const char* hashType;
        const char* sent;
    };
    const Case cases[] = {
        {"parola", "HashSHA2", "a80b568a237f50391d2f1f97beaf99564e33d2e1c8a2e5cac21ceda701570312"},
        // An empty password still sends the digest of zero bytes.
        {"", "HashSHA2", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        // Characters outside ASCII count as their UTF-8 bytes (two, three and four of them).
        {"ă", "HashSHA2", "817789243c880b917385edcc706add33c1bc42fc0422d967e66ddbc29926b798"},
        {"€𝄞", "HashSHA2", "ab10577d1090ab893eedee6e43a8ae150132ddb080eab2f618d96b815334f926"},
        {"parola", "hashsha2", "parola"},
        {"parola", "HASHSHA2", "parola"},
        {"parola", "HashSHA2 ", "parola"},
        {"parola", "", "parola"},
        {"parola", "MD5", "parola"},
        {"", "", ""},
        {" cu blancuri ", "", " cu blancuri "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordValue(QString::fromUtf8(c.password), QString::fromUtf8(c.hashType)),
                  QString::fromUtf8(c.sent))
            << c.password << " / " << c.hashType;
}

// The protocol is http whenever the text 8080 appears anywhere in the address: in the host name,
// or inside a longer port such as 18080. An empty address or a split 808 0 falls back to https.
TEST(LoginPassword, ReportServerProtocolBy8080Anywhere) {
    struct Case {
        const char* jasIp;
        const char* protocol;
    };
    const Case cases[] = {
        {"10.0.0.5:8080", "http"},
        {"8080.example.ro", "http"},
        {"srv:18080/jasper", "http"},
        {"10.0.0.5:8443", "https"},
        {"", "https"},
        {"808 0", "https"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportServerProtocol(QString::fromUtf8(c.jasIp)), QString::fromUtf8(c.protocol))
            << c.jasIp;
}
