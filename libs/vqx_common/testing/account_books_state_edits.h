#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "vqx_common/testing/account_books_state.h"

// What the books' reads and edits of the test account server share.
namespace vqx::testing {

AccountBooksState::Answer json_answer(int status, const nlohmann::json& body);
AccountBooksState::Answer error_answer(int status, const std::string& error);

// Whether the request is one of a book's edits (the path ends in the book's guid).
bool is_book_edit(const std::string& method, const std::string& path);
// What a write's line shows of its body: "keys=A,B" for an object (its member names, sorted),
// "items=N" for a list, else nothing. Never a value: bodies carry passwords and hashes.
std::string body_details(const nlohmann::json& body);

}  // namespace vqx::testing
