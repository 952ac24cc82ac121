// The instruction pages, paged forward with C, back with B, left with R.
#include "voyzen/core/game.h"
#include "voyzen/core/pages.h"

namespace voyzen {

namespace {

// Shows the instructions one page at a time, with the row order of this table as the page order;
// the first row refuses B and the last refuses C, which keeps the page number inside the table.
constexpr std::array<pages::Page, 3> kPages = {{
    {1, 7, pages::one, "Press C to continue or R to return to the game.  ", "CcRr"},
    {1, 3, pages::two, "Press C to continue or B to back up or R to return to the game.  ", "CcBbRr"},
    {1, 2, pages::three, "Press B to back up or R to return to the game.  ", "BbRr"},
}};

}  // namespace

void Game::instruct() {
    int page = 1;
    while (page != 0) {
        const pages::Page& p = kPages[static_cast<std::size_t>(page - 1)];
        con.clrscr();
        if (page == 1) {
            con.gotoxy(17, 3);
            con.printf("** INSTRUCTIONS FOR VOYZEN **");
        }
        con.gotoxy(p.col, p.row);
        put_lines(p.body);
        char key = ask(1, 24, p.prompt, p.keys);
        switch (key) {
            case 'C': case 'c': ++page; break;
            case 'B': case 'b': --page; break;
            // Only R or r gets here, and page 0 ends the loop.
            default: page = 0; break;
        }
    }
    // Puts back the title intro had drawn, as its next question uses this screen.
    con.clrscr();
    con.gotoxy(33, 9);
    con.puts("VOYZEN");
}

}  // namespace voyzen
