/*
 * Holds the whole help page of satellites-prepare as one constant string and does nothing else: no
 * code here reads options or prints. The header is included for more than tidiness: a const object
 * at namespace scope is private to its source file unless an extern declaration of it has been
 * seen first, and PrepareHelp.h gives that declaration. Without the include this file would still
 * compile, but code elsewhere that uses the name through the header would not link. The text is a
 * pointer to constant storage, so a reader neither frees it nor has to wait for some set-up call.
 */
#include "PrepareHelp.h"

// A raw literal: line breaks, leading spaces and quotes reach the terminal as typed here, and a
// backslash would be printed, not taken as an escape. The one sequence the prose must not hold is
// a closing parenthesis followed directly by a double quote, since that ends the literal. It is
// used once on purpose, after the --version entry: the second literal starts on the next line, and
// the compiler joins the two into one string. The empty line before that break is what separates
// the options from the part on choosing users. Letters such as é are stored in the encoding the
// compiler writes.
const char* const prepareHelpText = R"(Usage: satellites-prepare --queries FILE... [--checkouts FILE...] [--catalogue FILE]
                          --out DIR [options]

Converts published logs into the two tables the satellites program reads, varo_data.csv
(queries) and tesk_data.csv (checkouts), written into DIR. Then run: satellites --data DIR

Inputs are tab-, comma- or semicolon-separated text with a header line, plain or compressed
(gzip, bzip2, xz, zstd, a .gz compressed twice), or such files in a tar or zip archive, as logs
are published: each member is read as if named here, in name order, and a README or licence
is passed over and named. What a file is, is known by its first bytes, whatever its name.
FILE - is standard input, and a pipe or FIFO is read once (where the run reads it again, a copy
that no folder shows, in DIR's file system, serves the second pass; a file is never copied).
Text is UTF-8 unless --encoding says otherwise; a byte order mark is dropped, and one of
UTF-16 is read as UTF-16. In comma- and semicolon-separated files quoted fields are read as RFC
4180 has them; tab-separated files, as query logs are published, do not quote, and their quotes
are text. A row may lack trailing fields when every column used is there. Lines before the
header (a sep=; line, lines starting with '#', a report's title and period, lines of one field)
are passed over and said; a Total row at the end is skipped as one. A file whose first line
starts with '{' is JSON Lines: one object per line, the first object's keys its columns.

Columns are found by their header names, compared without case, spaces or underscores. A name
that is a keyword beats one that contains it, which beats one that only ends like it:
  queries:   user id ("user", "uid", "userid"; containing "user" or "uid"; else ending in
             "id", but never a name saying it identifies a query, item, document, session,
             search, click, request or result), query text ("query", "text", "search"),
             time ("time", "date", "datetime", "timestamp"; containing "time" or "date";
             one containing "query" first)
  checkouts: title ("title") or, with --catalogue, item id ("id", "item", "barcode", "bib";
             one sharing the catalogue id's keyword first); time as above, one containing
             "checkout" first
  catalogue: item id and title, as above
A date and a time of day in two columns whose names differ only in "date" and "time"
(CheckoutDate, CheckoutTime) are read together. Where names tie, the first 1000 rows decide
(a user id is a whole number, a time reads, a catalogue's id names one row, a checkout's id is
in the catalogue); where they cannot, the run stops and names both columns. Two columns of one
name are never told apart silently: name one by its position (#2). A user column whose ids are
mostly not whole numbers (UUIDs, hashes, names) is refused. The summary names the columns used
in each file. A header whose columns are not found (a session log without a user, another
language) is answered with the column option's line in the file's own names where they can be
told.

Times may be written 2011-03-01 07:17:12 or 2011/03/01 07:17:12 (with or without the T,
seconds and a fraction, hours of one or two digits), 01/05/2011 9:15:00 AM (the year last),
01.05.2011 09:15 (dotted: the day first), or as seconds or milliseconds since 1970. An ISO time may carry a zone (Z, +02:00, -0700): it is
left out, and the day and hour are the wall-clock time as written, the time of day the user saw,
also when files come from different zones; rows whose clocks read the same under two offsets are
two queries. Seconds since 1970 are read as UTC (--utc-offset places them on a local clock); runs
of 10 to 14 digits that also read as yyyymmddhh[mm[ss]] are read as the column shows (a value
that reads one way only decides), or refused naming both readings. With the year last, the
whole column decides, before any row is read, whether the day or the month comes first: only a
value that is a date in exactly one order tells (13/05/2011 day first; not 31/02/2011, not a
year before 1900), and the summary names it. Where none tells, the month is taken first with
AM/PM, as US exports write it, and the summary says so. A pipe is judged as it comes: a value
showing the day first after dates read month first stops the run and names --date-order.
A date that is not on the calendar (month or day 0, 0000-00-00, 30 February) or a clock
time past 23:59:59 does not read; a date before 1900 (0001-01-01) is an export's "no date" and
its row is skipped. A time that does not read says why where it can: a date without a time of
day, a two-digit year, a spreadsheet's serial number.

Options:
  --queries FILE...        query logs, read in the order given
  --checkouts FILE...      checkout logs
  --catalogue FILE         titles by item id, for checkouts that carry an id, not a title;
                           a checkout whose id is not in it is counted and skipped
  --out DIR                folder for the two tables (created if missing)
  --force                  replace tables already in DIR (otherwise they are left alone);
                           without --checkouts a checkout table in DIR is never touched
  --delimiter tab|comma|semicolon
                           the delimiter of every input (default: found from each header)
  --encoding NAME          the encoding of every input's text (default utf-8): latin1,
                           cp1252, or any the system converts (gbk, gb18030, shift_jis,
                           euc-kr, koi8-r, utf-16le ...; iconv -l lists them); rows whose
                           text is not UTF-8 are counted in the summary, with their lines
                           and the encoding they look like
  --quotes                 read quoted fields in tab-separated files too
  --no-quotes              read double quotes as text in comma- and semicolon-separated
                           files too
  --query-columns USER,TEXT,TIME      header names of the query columns
  --checkout-columns TITLE,TIME       header names of the checkout columns
                                      (ID,TIME with --catalogue)
                           a time in two columns is named DATE+TIME in either, e.g.
                           --checkout-columns Title,CheckoutDate+CheckoutTime
  --catalogue-columns ID,TITLE        header names of the catalogue columns
                           a column may be named by its position instead: #2 is the second
  --day month|year|serial  the day the tables hold: day of the month (default), day of the
                           year, or days since the earliest record
  --keep-clicks            keep one query per clicked result; by default rows repeating the
                           same user, text and time are one query
  --keep-placeholders      count "-" and empty query texts as queries; by default such rows
                           (a withheld query in published logs) are skipped and counted
  --min-queries N          keep only users with at least N queries (the program draws
                           users with 10 or more)
  --max-users N            keep the first N users in the order their first rows appear
                           in the input (after the filters and --sample, see below); the
                           table lists users by id
  --from YYYY-MM-DD        drop records before this day (queries and checkouts)
  --to YYYY-MM-DD          drop records after this day
  --date-order dmy|mdy     dates with the year last have the day (dmy) or the month (mdy)
                           first; by default their values decide (see above)
  --utc-offset +HH:MM      place times written as seconds since 1970 (UTC) on the clock of
                           this offset, e.g. -05:00
  --digit-times epoch|compact
                           times written as digits alone are seconds (or milliseconds) since
                           1970, or yyyymmddhh[mm[ss]] (default: as the column shows)
  --skip-lines N           N lines come before each file's header (default: lines of one
                           field, comments and a sep= line before it are found)
  --renumber-users         users whose ids are not whole numbers (UUIDs, names): every user
                           is numbered 1, 2, ... in the order of the ids, and DIR/users.csv
                           (number,user) keeps the key, written with the tables; --users then
                           names the log's own ids; blank ids are skipped
  --event-column NAME      the checkouts' column saying what each row is (a loan, a return, a
                           renewal, a local use): only loans are written, the rest counted
                           (default: a column whose values are such words is found)
  --no-event-column        every checkout row is a loan
  --keep-renewals          write renewals as loans too
  --checkouts-per-hour N   keep at most N checkouts of each day and hour, a uniform draw of
                           them (the same for the same --seed on every machine)
  --help                   this text
  --version                the version

)"
R"(Choosing users, in this order: the filters (--users, --match, --match-regex, --min-queries),
then --sample among the users that pass them, then --max-users among those:
  --users LIST             keep only these users (ids separated by commas; with
                           --renumber-users the log's own ids, whatever they are)
  --users @FILE            the same, one id per line in FILE; ids with no usable query in
                           the input are listed in the summary
  --match TEXT             keep the users with at least one query containing TEXT, with all
                           their queries; repeatable (any of them). Letters are compared
                           lower-cased one by one as Unicode maps them: A-Z, À-Þ, the Latin
                           Extended letters and other scripts' capitals; accents count (é does
                           not match e) and no letter becomes two (ß does not match ss)
  --match-regex RE         the same with a regular expression (PCRE syntax, on UTF-8 text,
                           found anywhere in the query; case counts unless RE starts with
                           (?i)); repeatable
  --sample N               a uniform random sample of N of the users that pass the filters
                           (all of them when fewer pass), drawn in one pass over the input;
                           it holds N users' queries in memory
  --seed S                 which sample: the same seed and input give the same users
                           (default 1); also the draw of --checkouts-per-hour
  --checkouts-for-kept-users
                           keep only the checkouts on the day and hour of a kept query: the
                           program draws no other for any user, so what it shows for every
                           kept user is unchanged, and it loads far fewer rows
Texts are looked for in each query as the program will show it (cleaned as below). The summary
ends with the number of systems (runs of 10 or more queries) and of pillars the program will
show for the tables written.

Each user's queries are written together, in time order. Input sorted by user, as published
logs are, is converted in constant memory; other input is grouped in memory.

Texts are made safe for the program's reader: commas, tabs, line breaks and other control
characters become spaces, a text starting with '#' gets a leading space (the reader skips
lines starting with '#'), invalid UTF-8 becomes U+FFFD.

Rows with the wrong number of fields, a NUL byte, a line over 1 MiB, a time that cannot be
read, a user id that is not a whole number or is beyond the 32 bits the program reads
(-2147483648 to 2147483647), or a placeholder query are skipped; a summary on standard error
counts rows read, written and skipped, with the first line numbers of each kind (and the
value, for times and user ids), and the rows whose text is not UTF-8.

The two tables are replaced together or not at all; a replaced table keeps its mode. Something
that is not a file where a table goes (a folder) is refused, with --force too. A DIR that holds
no courier_new.ttf gets a copy of the font the program uses, with the tables: the program shows
no text without it.

Exit status: 0 tables written; 1 an input cannot be read or holds nothing usable, or DIR cannot
be created or written (no table is written or changed); 2 a usage error, or columns or an
order of day and month that only the user can choose.
)";
