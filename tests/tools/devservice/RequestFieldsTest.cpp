/*
 * Checks how request bodies are split into fields, for URL-style form text and for multipart
 * bodies, without starting the service. The multipart cases run the client's own layout and a
 * standard one through the same expectations, so both must give equal fields and files.
 */
#include "tools/devservice/RequestFields.h"

#include "tests/tools/devservice/DevServiceFixture.h"

#include <gtest/gtest.h>

using devservice::RequestFields;

TEST(RequestFields, formTextIsReadAsTheClientWritesIt)
{
    struct Case {
        const char* text;
        std::map<std::string, std::string> expected;
    };
    // In the third row the later of two equal names wins, a value keeps its further equals signs,
    // a name without one gets an empty value, a pair without a name is dropped, and broken percent
    // escapes stay as written.
    const Case cases[] = {
        // Values are not escaped by the client: raw braces, quotes and "@" arrive as they are.
        { R"(uid=5&loc={"lng":1.5,"lat":2}&name=a@b.c)", { { "uid", "5" }, { "loc", R"({"lng":1.5,"lat":2})" }, { "name", "a@b.c" } } },
        { "loc=%7B%22lng%22:1%7D&nick=Ann+Lee", { { "loc", R"({"lng":1})" }, { "nick", "Ann Lee" } } },
        { "a=1&a=2&b=x=y&flag&=lost&c=%zz%4", { { "a", "2" }, { "b", "x=y" }, { "flag", "" }, { "c", "%zz%4" } } },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(devservice::parseFormText(c.text), c.expected);
    }
}

TEST(RequestFields, multipartBodiesOfTheClientAndOfStandardSenders)
{
    using devservice::testing::DevServiceFixture;
    const std::string boundary = "Boundary-1B9F";
    const std::string type = "multipart/form-data; boundary=" + boundary;
    struct Case {
        const char* name;
        std::string body;
    };
    // The values contain line breaks themselves, so a part may end only at a boundary. The
    // standard body also writes some header names in lower case, which must not matter.
    const Case cases[] = {
        { "client", DevServiceFixture::clientMultipartBody(boundary, { { "uid", "7" }, { "note", "two\r\nlines" } }, "JPEG\r\nBYTES") },
        { "standard", "--" + boundary + "\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\n7\r\n--" + boundary
                + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\ntwo\r\nlines\r\n--" + boundary
                + "\r\ncontent-disposition: form-data; name=\"upload_file\"; filename=\"image.jpg\"\r\ncontent-type: image/jpeg\r\n\r\n"
                  "JPEG\r\nBYTES\r\n--"
                + boundary + "--\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fields = RequestFields::read("/reg/register_basic.php?clientid=11", type, c.body);
        // The form holds the body's fields alone; clientid comes from the URL and is found through
        // value.
        EXPECT_EQ(fields.form, (std::map<std::string, std::string> { { "uid", "7" }, { "note", "two\r\nlines" } }));
        EXPECT_EQ(fields.value("clientid"), "11");
        ASSERT_EQ(fields.files.count("upload_file"), 1u);
        EXPECT_EQ(fields.files.at("upload_file").fileName, "image.jpg");
        EXPECT_EQ(fields.files.at("upload_file").contentType, "image/jpeg");
        EXPECT_EQ(fields.files.at("upload_file").content, "JPEG\r\nBYTES");
    }
}

TEST(RequestFields, malformedMultipartGivesWhatCanBeRead)
{
    // The boundary is given in quotes, which are not part of it: the separator lines read --B.
    const std::string type = "multipart/form-data; boundary=\"B\"";
    // A body cut off after its first part, and one whose part has no header end.
    auto cut = RequestFields::read("/x", type, "\r\n--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1");
    // Without a closing boundary the value runs to the end of the body.
    EXPECT_EQ(cut.value("a"), "1");
    // The blank line that ends the headers never comes, so the part yields no field even though
    // its name is complete.
    auto broken = RequestFields::read("/x", type, "\r\n--B\r\nContent-Disposition: form-data; name=\"a\"");
    EXPECT_TRUE(broken.form.empty());
    // With no boundary in the content type the body cannot be split, and the form stays empty.
    auto noBoundary = RequestFields::read("/x", "multipart/form-data", "\r\n--B\r\n");
    EXPECT_TRUE(noBoundary.form.empty());
}
